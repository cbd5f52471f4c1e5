// The integration methods: the method table, the coefficients of the correctors and predictors
// for variable steps, and the integration functions installed into the circuits' integrators.
//
// The variable-step coefficients come from small linear systems (order + 1 unknowns) that make
// the formula exact for polynomials up to the order on the actual step history; they are solved
// by Crout LU, once per step for the whole net.
#include "analyses/transient.h"

#include <cstring>

#include "circuit/circuit.h"
#include "solvers/eqnsys.h"
#include "circuit/integrator.h"
#include "math/tmatrix.h"
#include "math/tvector.h"

namespace tevo {
namespace transient {

// clang-format off
const integration_type integration_types[5] = {
  {INTEGRATOR_EULER,
   {INTEGRATOR_EULER, INTEGRATOR_EULER, INTEGRATOR_EULER,
    INTEGRATOR_EULER, INTEGRATOR_EULER, INTEGRATOR_EULER},
   {-1.0 / 2, 0, 0, 0, 0, 0},
   {+1.0 / 2, 0, 0, 0, 0, 0}},
  {INTEGRATOR_TRAPEZOIDAL,
   {INTEGRATOR_EULER, INTEGRATOR_TRAPEZOIDAL, INTEGRATOR_EULER,
    INTEGRATOR_EULER, INTEGRATOR_EULER, INTEGRATOR_EULER},
   {-1.0 / 2, -1.0 / 12, 0, 0, 0, 0},
   {+1.0 / 2, +5.0 / 12, 0, 0, 0, 0}},
  {INTEGRATOR_GEAR,
   {INTEGRATOR_GEAR, INTEGRATOR_GEAR, INTEGRATOR_GEAR,
    INTEGRATOR_GEAR, INTEGRATOR_GEAR, INTEGRATOR_GEAR},
   {-1.0 / 2, -2.0 / 9, -3.0 / 22, -12.0 / 125, -10.0 / 137, -20.0 / 343},
   {1, 1, 1, 1, 1, 1}},
  {INTEGRATOR_ADAMSMOULTON,
   {INTEGRATOR_ADAMSMOULTON, INTEGRATOR_ADAMSMOULTON, INTEGRATOR_ADAMSMOULTON,
    INTEGRATOR_ADAMSMOULTON, INTEGRATOR_ADAMSMOULTON, INTEGRATOR_ADAMSMOULTON},
   {-1.0 / 2, -1.0 / 12, -1.0 / 24, -19.0 / 720, -3.0 / 160, -863.0 / 60480},
   {+1.0 / 2, +1.0 / 12, +1.0 / 24, +19.0 / 720, +3.0 / 160, +863.0 / 60480}},
  {INTEGRATOR_ADAMSBASHFORD,
   {INTEGRATOR_ADAMSBASHFORD, INTEGRATOR_ADAMSBASHFORD, INTEGRATOR_ADAMSBASHFORD,
    INTEGRATOR_ADAMSBASHFORD, INTEGRATOR_ADAMSBASHFORD, INTEGRATOR_ADAMSBASHFORD},
   {-1.0 / 2, -5.0 / 12, -3.0 / 8, -251.0 / 720, -95.0 / 288, -19087.0 / 60480},
   {+1.0 / 2, +5.0 / 12, +3.0 / 8, +251.0 / 720, +95.0 / 288, +19087.0 / 60480}},
};
// clang-format on

namespace {

bool inTable(int method, int order) {
  return method >= INTEGRATOR_EULER && method <= INTEGRATOR_ADAMSBASHFORD && order >= 1 &&
         order <= max_order;
}

int clampOrder(int order) { return order < 1 ? 1 : order > max_order ? max_order : order; }

// b^e for a small integer exponent e >= 0, with 0^0 = 1.
double ipow(double b, int e) {
  double r = 1.0;
  while (e-- > 0) r *= b;
  return r;
}

// Solves A x = b of order n by Crout LU; the results stay in x.
void solveSmall(tmatrix<double>& A, tvector<double>& x, tvector<double>& b) {
  eqnsys<double> e;
  e.setAlgo(ALGO_LU_DECOMPOSITION_CROUT);
  e.passEquationSys(&A, &x, &b);
  e.solve();
}

// The Adams coefficient system of n unknowns, solved into x: row 0 picks x0, and row r >= 1 reads
// sum over j >= 1 of r (base - j)^(r-1) xj = 1 (base 2 for Adams-Moulton, 1 for Adams-Bashford).
void solveAdams(int n, double base, tvector<double>& x) {
  tmatrix<double> A(n);
  tvector<double> b((unsigned long)n);
  A(0, 0) = 1.0;
  for (int r = 1; r < n; r++)
    for (int j = 1; j < n; j++) A(r, j) = r * ipow(base - j, r - 1);
  b.set(1.0);
  solveSmall(A, x, b);
}

// (h0 + ... + h(j-1)) / h0.
double scaledTime(const double* delta, int j) {
  double s = 0.0;
  for (int i = 0; i < j; i++) s += delta[i];
  return s / delta[0];
}

// The Gear coefficient system of n unknowns with right-hand side b, solved into the coefficients:
// row 0 is all ones, row r >= 1 holds s_j^r with s_j = (h0 + ... + h(j+shift-1)) / h0 (shift 0
// for the corrector, whose s_0 is 0; 1 for the predictor).
void solveGear(int n, const double* delta, int shift, tvector<double>& b, double* coefficients) {
  tmatrix<double> A(n);
  tvector<double> x((unsigned long)n);
  for (int j = 0; j < n; j++) {
    double s = scaledTime(delta, j + shift);
    for (int r = 0; r < n; r++) A(r, j) = ipow(s, r);
  }
  solveSmall(A, x, b);
  for (int j = 0; j < n; j++) coefficients[j] = x(j);
}

} // namespace

int correctorType(const char* method, int& order) {
  if (!method) return INTEGRATOR_UNKNOWN;
  if (!std::strcmp(method, "Gear")) {
    order = clampOrder(order);
    return INTEGRATOR_GEAR;
  }
  if (!std::strcmp(method, "Trapezoidal")) {
    order = 2;
    return INTEGRATOR_TRAPEZOIDAL;
  }
  if (!std::strcmp(method, "Euler")) {
    order = 1;
    return INTEGRATOR_EULER;
  }
  if (!std::strcmp(method, "AdamsMoulton")) {
    order = clampOrder(order);
    return INTEGRATOR_ADAMSMOULTON;
  }
  if (!std::strcmp(method, "AdamsBashford")) {
    order = clampOrder(order);
    return INTEGRATOR_ADAMSBASHFORD;
  }
  return INTEGRATOR_UNKNOWN;
}

int predictorType(int corrMethod, int order, int& predOrder) {
  predOrder = order;
  switch (corrMethod) {
  case INTEGRATOR_EULER: return INTEGRATOR_EULER;
  case INTEGRATOR_TRAPEZOIDAL: return INTEGRATOR_ADAMSBASHFORD;
  case INTEGRATOR_GEAR: return INTEGRATOR_GEAR;
  case INTEGRATOR_ADAMSMOULTON: return INTEGRATOR_ADAMSBASHFORD;
  default: return INTEGRATOR_UNKNOWN;
  }
}

int correctorType(int method, int order) {
  if (!inTable(method, order)) return INTEGRATOR_UNKNOWN;
  return integration_types[method].correctorType[order - 1];
}

double getCorrectorError(int method, int order) {
  if (!inTable(method, order)) return 0.0;
  return integration_types[method].corrErrorConstant[order - 1];
}

double getPredictorError(int method, int order) {
  if (!inTable(method, order)) return 0.0;
  return integration_types[method].predErrorConstant[order - 1];
}

void calcCorrectorCoeff(int method, int order, double* coefficients, double* delta) {
  if (order < 1) return;
  if (order > max_order) order = max_order;
  const int n = order + 1;
  const double h0 = delta[0];

  switch (method) {
  case INTEGRATOR_EULER:
    coefficients[0] = 1.0 / h0;
    coefficients[1] = -1.0 / h0;
    break;
  case INTEGRATOR_TRAPEZOIDAL:
    coefficients[0] = 2.0 / h0;
    coefficients[1] = -2.0 / h0;
    break;
  case INTEGRATOR_GEAR: {
    tvector<double> b((unsigned long)n);
    b(1) = -1.0 / h0;
    solveGear(n, delta, 0, b, coefficients);
    break;
  }
  case INTEGRATOR_ADAMSMOULTON: {
    tvector<double> x((unsigned long)n);
    solveAdams(n, 2.0, x);
    coefficients[0] = 1.0 / (h0 * x(1));
    coefficients[1] = -x(0) / (h0 * x(1));
    for (int j = 2; j < n; j++) coefficients[j] = -x(j) / x(1);
    break;
  }
  default: break;
  }
}

void calcPredictorCoeff(int method, int order, double* coefficients, double* delta) {
  if (order < 1) return;
  if (order > max_order) order = max_order;
  const int n = order + 1;
  const double h0 = delta[0];

  switch (method) {
  case INTEGRATOR_EULER:
    coefficients[0] = 1.0;
    coefficients[1] = h0;
    break;
  case INTEGRATOR_GEAR: {
    tvector<double> b((unsigned long)n);
    b(0) = 1.0;
    solveGear(n, delta, 1, b, coefficients);
    break;
  }
  case INTEGRATOR_ADAMSBASHFORD: {
    tvector<double> x((unsigned long)n);
    solveAdams(n, 1.0, x);
    coefficients[0] = x(0);
    for (int j = 1; j < n; j++) coefficients[j] = x(j) * h0;
    // The second-order formula on unequal steps, in closed form.
    if (order == 2) {
      double f = -h0 / (2.0 * delta[1]);
      coefficients[0] = 1.0;
      coefficients[1] = (1.0 - f) * h0;
      coefficients[2] = f * h0;
    }
    break;
  }
  default: break;
  }
}

void setIntegrationMethod(circuit* c, int method) {
  switch (method) {
  case INTEGRATOR_EULER: c->setIntegration(integrateEuler); break;
  case INTEGRATOR_TRAPEZOIDAL: c->setIntegration(integrateBilinear, true); break;
  case INTEGRATOR_GEAR: c->setIntegration(integrateGear); break;
  case INTEGRATOR_ADAMSMOULTON: c->setIntegration(integrateMoulton); break;
  default: c->setIntegration(nullptr); break;
  }
  c->setConductance(getConductance, true);
}

// In the functions below q(j) is position j of the charge state and i(j) that of its current.

void integrateEuler(integrator* c, int qstate, double cap, double& geq, double& ceq) {
  const double* coeff = c->getCoefficients();
  const int cstate = qstate + 1;
  geq = cap * coeff[0];
  ceq = coeff[1] * c->getState(qstate, 1);
  c->setState(cstate, coeff[0] * c->getState(qstate) + ceq);
}

void integrateBilinear(integrator* c, int qstate, double cap, double& geq, double& ceq) {
  c->integrateTrapezoidal(qstate, cap, geq, ceq);
}

void integrateGear(integrator* c, int qstate, double cap, double& geq, double& ceq) {
  const double* coeff = c->getCoefficients();
  const int cstate = qstate + 1;
  geq = cap * coeff[0];
  ceq = 0.0;
  for (int j = 1; j <= c->getOrder(); j++) ceq += coeff[j] * c->getState(qstate, j);
  c->setState(cstate, coeff[0] * c->getState(qstate) + ceq);
}

void integrateMoulton(integrator* c, int qstate, double cap, double& geq, double& ceq) {
  const double* coeff = c->getCoefficients();
  const int cstate = qstate + 1;
  geq = cap * coeff[0];
  ceq = coeff[1] * c->getState(qstate, 1);
  for (int j = 2; j <= c->getOrder(); j++) ceq += coeff[j] * c->getState(cstate, j - 1);
  c->setState(cstate, coeff[0] * c->getState(qstate) + ceq);
}

void getConductance(integrator* c, double cap, double& geq) { geq = cap * c->getCoefficients()[0]; }

} // namespace transient
} // namespace tevo
