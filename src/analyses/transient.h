// The numerical integration methods of the transient analyses: method codes and names, the table
// of methods with their error constants, corrector and predictor coefficients for variable steps,
// and the integration functions that a circuit's integrator calls to turn a charge (or flux) state
// into a companion conductance and current.
//
// Arrays: the step history h holds h0 (the step being taken), h1 (the one before), ...; the
// corrector coefficients c and the predictor coefficients p use entries 0 to the order. All three
// arrays have 8 entries and belong to the analysis. Units: steps in seconds, so c is in 1/s and
// p is dimensionless in entry 0 and in seconds above (the Euler and Adams-Bashford predictors
// multiply derivatives) or dimensionless throughout (Gear).
#ifndef TEVO_TRANSIENT_H
#define TEVO_TRANSIENT_H

#include <cstdint>

namespace tevo {

class circuit;
class integrator;

namespace transient {

// Method codes, shared by correctors and predictors.
enum integration_method : int {
  INTEGRATOR_UNKNOWN = -1,
  INTEGRATOR_EULER = 0,
  INTEGRATOR_TRAPEZOIDAL = 1,
  INTEGRATOR_GEAR = 2,
  INTEGRATOR_ADAMSMOULTON = 3,
  INTEGRATOR_ADAMSBASHFORD = 4
};

// Highest order of any method; the rings of the analysis hold 8 entries.
constexpr int max_order = 6;

// One row of the method table: the corrector used at each order 1..6 and the error constants of
// the method as a corrector and as a predictor at each order.
struct integration_type {
  std::int32_t method;
  std::int32_t correctorType[max_order];
  double corrErrorConstant[max_order];
  double predErrorConstant[max_order];
};

// Rows for the codes 0 to 4, in code order.
extern const integration_type integration_types[5];

// The code of a method name, adjusting the order to what the method supports; -1 for an unknown
// name (the order is then left alone).
int correctorType(const char* method, int& order);
// The predictor that goes with a corrector (order is copied into the predictor order); -1 when
// the corrector has none.
int predictorType(int corrMethod, int order, int& predOrder);
// Table look-ups: method code 0..4 and order 1..6 are the caller's to keep in range; anything
// else gives -1 (method) or 0 (error constant) rather than reading outside the table.
int correctorType(int method, int order);
double getCorrectorError(int method, int order);
double getPredictorError(int method, int order);

// Coefficients for order k with step history h; an unknown method (or one that has no such
// formula) leaves the array unchanged. Orders above max_order are clipped.
void calcCorrectorCoeff(int method, int order, double* coefficients, double* delta);
void calcPredictorCoeff(int method, int order, double* coefficients, double* delta);

// Installs the integration function of a corrector method (none for an unknown code) and the
// conductance function into the circuit's integrator.
void setIntegrationMethod(circuit* c, int method);

// Integration functions: state qstate holds the charge, qstate + 1 receives the current. They set
// the companion conductance cap * c0 and the equivalent current, and store the new current.
void integrateEuler(integrator* c, int qstate, double cap, double& geq, double& ceq);
void integrateBilinear(integrator* c, int qstate, double cap, double& geq, double& ceq);
void integrateGear(integrator* c, int qstate, double cap, double& geq, double& ceq);
void integrateMoulton(integrator* c, int qstate, double cap, double& geq, double& ceq);
// The companion conductance cap * c0 alone.
void getConductance(integrator* c, double cap, double& geq);

} // namespace transient
} // namespace tevo

#endif
