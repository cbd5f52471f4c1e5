// The integration methods on their own: method names and orders, the method table, corrector and
// predictor coefficients on equal and unequal steps (checked against values worked out by hand
// and against exactness on polynomials), and the integration functions on an integrator's states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/integrator.h"
#include "analyses/transient.h"

namespace {

using namespace tevo::transient;

TEST(TrMethods, NamesGiveCodesAndAdjustOrders) {
  struct row_t {
    const char* name;
    int order, code, adjusted;
  } rows[] = {
      {"Trapezoidal", 5, INTEGRATOR_TRAPEZOIDAL, 2}, {"Euler", 3, INTEGRATOR_EULER, 1},
      {"Gear", 9, INTEGRATOR_GEAR, 6},               {"Gear", 0, INTEGRATOR_GEAR, 1},
      {"AdamsMoulton", 4, INTEGRATOR_ADAMSMOULTON, 4},
      {"AdamsBashford", 7, INTEGRATOR_ADAMSBASHFORD, 6},
      {"gear", 3, INTEGRATOR_UNKNOWN, 3},             {nullptr, 3, INTEGRATOR_UNKNOWN, 3},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name ? r.name : "(null)");
    int order = r.order;
    EXPECT_EQ(r.code, correctorType(r.name, order));
    EXPECT_EQ(r.adjusted, order);
  }
}

TEST(TrMethods, PredictorsOfCorrectors) {
  const int expected[][2] = {{INTEGRATOR_EULER, INTEGRATOR_EULER},
                             {INTEGRATOR_TRAPEZOIDAL, INTEGRATOR_ADAMSBASHFORD},
                             {INTEGRATOR_GEAR, INTEGRATOR_GEAR},
                             {INTEGRATOR_ADAMSMOULTON, INTEGRATOR_ADAMSBASHFORD},
                             {INTEGRATOR_ADAMSBASHFORD, INTEGRATOR_UNKNOWN},
                             {INTEGRATOR_UNKNOWN, INTEGRATOR_UNKNOWN}};
  for (const auto& e : expected) {
    int predOrder = 0;
    EXPECT_EQ(e[1], predictorType(e[0], 4, predOrder)) << e[0];
    EXPECT_EQ(4, predOrder);
  }
}

TEST(TrMethods, TableRowsAndGuardedLookups) {
  // Trapezoidal falls back to Euler at every order but 2; the others keep their code.
  for (int order = 1; order <= 6; order++) {
    EXPECT_EQ(order == 2 ? INTEGRATOR_TRAPEZOIDAL : INTEGRATOR_EULER,
              correctorType(INTEGRATOR_TRAPEZOIDAL, order));
    for (int m : {INTEGRATOR_EULER, INTEGRATOR_GEAR, INTEGRATOR_ADAMSMOULTON,
                  INTEGRATOR_ADAMSBASHFORD})
      EXPECT_EQ(m, correctorType(m, order));
  }
  EXPECT_EQ(-1.0 / 12, getCorrectorError(INTEGRATOR_TRAPEZOIDAL, 2));
  EXPECT_EQ(5.0 / 12, getPredictorError(INTEGRATOR_TRAPEZOIDAL, 2));
  EXPECT_EQ(-20.0 / 343, getCorrectorError(INTEGRATOR_GEAR, 6));
  EXPECT_EQ(1.0, getPredictorError(INTEGRATOR_GEAR, 6));
  EXPECT_EQ(-863.0 / 60480, getCorrectorError(INTEGRATOR_ADAMSMOULTON, 6));
  EXPECT_EQ(19087.0 / 60480, getPredictorError(INTEGRATOR_ADAMSBASHFORD, 6));
  EXPECT_EQ(0.0, getCorrectorError(INTEGRATOR_EULER, 2));
  // Codes and orders outside the table read nothing outside it.
  EXPECT_EQ(INTEGRATOR_UNKNOWN, correctorType(INTEGRATOR_UNKNOWN, 1));
  EXPECT_EQ(INTEGRATOR_UNKNOWN, correctorType(INTEGRATOR_GEAR, 7));
  EXPECT_EQ(0.0, getCorrectorError(5, 1));
  EXPECT_EQ(0.0, getPredictorError(INTEGRATOR_GEAR, 0));
  for (int m = 0; m < 5; m++) EXPECT_EQ(m, integration_types[m].method);
}

struct coeff_row {
  const char* what;
  bool corrector;
  int method, order;
  std::vector<double> steps;     // h0, h1, ...
  std::vector<double> expected;  // entries 0 .. order
};

void expectCoefficients(const coeff_row& r) {
  SCOPED_TRACE(r.what);
  double h[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  for (std::size_t i = 0; i < r.steps.size(); i++) h[i] = r.steps[i];
  double c[8];
  for (double& v : c) v = 99.0;  // marks entries left alone
  if (r.corrector) calcCorrectorCoeff(r.method, r.order, c, h);
  else calcPredictorCoeff(r.method, r.order, c, h);
  for (std::size_t i = 0; i < r.expected.size(); i++)
    EXPECT_NEAR(r.expected[i], c[i], 1e-12 * (1 + std::fabs(r.expected[i]))) << "entry " << i;
}

TEST(TrMethods, CoefficientsWorkedByHand) {
  const double h = 1e-3;
  const int E = INTEGRATOR_EULER, T = INTEGRATOR_TRAPEZOIDAL, G = INTEGRATOR_GEAR,
            M = INTEGRATOR_ADAMSMOULTON, B = INTEGRATOR_ADAMSBASHFORD;
  const coeff_row rows[] = {
      {"Euler corrector", true, E, 1, {h}, {1 / h, -1 / h}},
      {"Trapezoidal corrector", true, T, 2, {h}, {2 / h, -2 / h, 99}},
      {"Gear 1 equals Euler", true, G, 1, {h, 3 * h}, {1 / h, -1 / h}},
      {"Gear 2 equal steps", true, G, 2, {h, h}, {1.5 / h, -2 / h, 0.5 / h}},
      {"Gear 2, previous step twice as long", true, G, 2, {1, 2}, {4.0 / 3, -1.5, 1.0 / 6}},
      {"AdamsMoulton 2 is the trapezoidal rule", true, M, 2, {h}, {2 / h, -2 / h, -1}},
      {"AdamsMoulton 3", true, M, 3, {h}, {12 / (5 * h), -12 / (5 * h), -1.6, 0.2}},
      {"Euler predictor", false, E, 1, {h}, {1, h}},
      {"Gear predictor 1 extrapolates linearly", false, G, 1, {h, h}, {2, -1}},
      {"AdamsBashford 1", false, B, 1, {h}, {1, h}},
      {"AdamsBashford 2 equal steps", false, B, 2, {h, h}, {1, 1.5 * h, -0.5 * h}},
      {"AdamsBashford 2 unequal steps", false, B, 2, {1, 2}, {1, 1.25, -0.25}},
      {"AdamsBashford 3 equal steps", false, B, 3, {h, h, h},
       {1, 23.0 / 12 * h, -16.0 / 12 * h, 5.0 / 12 * h}},
      {"no corrector for AdamsBashford", true, B, 2, {h}, {99, 99, 99}},
      {"no predictor for Trapezoidal", false, T, 2, {h}, {99, 99, 99}},
      {"no predictor for AdamsMoulton", false, M, 2, {h}, {99, 99, 99}},
      {"unknown method", true, INTEGRATOR_UNKNOWN, 2, {h}, {99, 99, 99}},
  };
  for (const coeff_row& r : rows) expectCoefficients(r);
}

// Times of the ring entries for a step history: t0 = 0, tj = -(h0 + ... + h(j-1)).
std::vector<double> ringTimes(const double* h, int n) {
  std::vector<double> t(n, 0.0);
  for (int j = 1; j < n; j++) t[j] = t[j - 1] - h[j - 1];
  return t;
}

// On uneven steps the Gear corrector differentiates, and the Gear predictor extrapolates, every
// polynomial up to the order exactly.
TEST(TrMethods, GearIsExactOnPolynomialsUpToItsOrder) {
  const double h[8] = {1.0e-3, 1.7e-3, 0.6e-3, 2.3e-3, 1.1e-3, 0.9e-3, 1.4e-3, 1.0e-3};
  const std::vector<double> t = ringTimes(h, 8);
  for (int k = 1; k <= max_order; k++) {
    double c[8] = {}, p[8] = {};
    calcCorrectorCoeff(INTEGRATOR_GEAR, k, c, const_cast<double*>(h));
    calcPredictorCoeff(INTEGRATOR_GEAR, k, p, const_cast<double*>(h));
    for (int degree = 0; degree <= k; degree++) {
      SCOPED_TRACE("order " + std::to_string(k) + ", degree " + std::to_string(degree));
      double derivative = 0, predicted = 0;
      for (int j = 0; j <= k; j++) derivative += c[j] * std::pow(t[j] / h[0], degree);
      for (int j = 0; j <= k; j++) predicted += p[j] * std::pow(t[j + 1] / h[0], degree);
      EXPECT_NEAR(degree == 1 ? 1.0 / h[0] : 0.0, derivative, 1e-7 / h[0]);
      EXPECT_NEAR(degree == 0 ? 1.0 : 0.0, predicted, 1e-7);
    }
  }
}

// An integrator with one charge (state 0) and its current (state 1), charge positions given.
struct charged {
  tevo::integrator in;
  double coeff[8] = {};
  charged(int order, const std::vector<double>& q, const std::vector<double>& i) {
    in.setStates(2);
    in.initStates();
    in.setOrder(order);
    in.setCoefficients(coeff);
    for (std::size_t n = 0; n < q.size(); n++) in.setState(0, q[n], (int)n);
    for (std::size_t n = 0; n < i.size(); n++) in.setState(1, i[n], (int)n);
  }
};

TEST(TrMethods, IntegrationFunctionsFormCompanionModels) {
  const double cap = 2e-6, h = 1e-3;
  struct row_t {
    const char* what;
    tevo::integrate_func_t f;
    int method, order;
    std::vector<double> q, i;
    double ceq;  // c1 q(1) + ..., worked out with the coefficients below
  };
  const row_t rows[] = {
      // c = 1/h, -1/h
      {"Euler", integrateEuler, INTEGRATOR_EULER, 1, {3e-6, 2e-6}, {0, 5e-3}, -2e-6 / h},
      // c = 2/h, -2/h; the former current enters with a minus sign
      {"Bilinear", integrateBilinear, INTEGRATOR_TRAPEZOIDAL, 2, {3e-6, 2e-6}, {0, 5e-3},
       -4e-6 / h - 5e-3},
      // c = 1.5/h, -2/h, 0.5/h
      {"Gear 2", integrateGear, INTEGRATOR_GEAR, 2, {3e-6, 2e-6, 1e-6}, {0, 5e-3},
       -4e-6 / h + 0.5e-6 / h},
      // c = 2/h, -2/h, -1: the trapezoidal rule again
      {"Moulton 2", integrateMoulton, INTEGRATOR_ADAMSMOULTON, 2, {3e-6, 2e-6}, {0, 5e-3},
       -4e-6 / h - 5e-3},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    charged s(r.order, r.q, r.i);
    double h8[8] = {h, h, h, h, h, h, h, h};
    calcCorrectorCoeff(r.method, r.order, s.coeff, h8);
    double geq = 0, ceq = 0;
    r.f(&s.in, 0, cap, geq, ceq);
    EXPECT_NEAR(cap * s.coeff[0], geq, 1e-15);
    EXPECT_NEAR(r.ceq, ceq, 1e-12);
    EXPECT_NEAR(s.coeff[0] * r.q[0] + r.ceq, s.in.getState(1), 1e-12);
    double g = 0;
    getConductance(&s.in, cap, g);
    EXPECT_EQ(geq, g);
  }
}

// Adams-Moulton of order k recovers the derivative of a polynomial of degree k from its charge
// samples and the earlier exact derivatives.
TEST(TrMethods, MoultonIsExactOnPolynomialsUpToItsOrder) {
  const double h = 0.25;
  for (int k = 1; k <= max_order; k++) {
    double h8[8] = {h, h, h, h, h, h, h, h};
    std::vector<double> q, i;
    for (int j = 0; j <= k; j++) {
      double t = -j * h + 0.5;  // off zero, so every coefficient matters
      q.push_back(std::pow(t, k));
      i.push_back(k * std::pow(t, k - 1));
    }
    charged s(k, q, i);
    calcCorrectorCoeff(INTEGRATOR_ADAMSMOULTON, k, s.coeff, h8);
    double geq, ceq;
    integrateMoulton(&s.in, 0, 1.0, geq, ceq);
    EXPECT_NEAR(i[0], s.in.getState(1), 1e-9) << "order " << k;
  }
}

TEST(TrMethods, InstalledFunctionsAndTheUnknownCode) {
  tevo::circuit c(2);
  c.setStates(2);
  c.initStates();
  double coeff[8] = {};
  double h8[8] = {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3};
  c.setCoefficients(coeff);
  c.setOrder(1);
  calcCorrectorCoeff(INTEGRATOR_EULER, 1, coeff, h8);
  c.setState(0, 1e-6, 0);
  c.setState(0, 4e-7, 1);

  double geq = -1, ceq = -1;
  setIntegrationMethod(&c, INTEGRATOR_EULER);
  c.integrate(0, 1e-6, geq, ceq);
  EXPECT_NEAR(1e-3, geq, 1e-15);
  EXPECT_NEAR(-4e-4, ceq, 1e-15);
  double g = -1;
  c.conductor(1e-6, g);
  EXPECT_NEAR(1e-3, g, 1e-15);

  setIntegrationMethod(&c, INTEGRATOR_UNKNOWN);
  c.integrate(0, 1e-6, geq, ceq);
  EXPECT_EQ(0.0, geq);
  EXPECT_EQ(0.0, ceq);
  c.conductor(1e-6, g);  // the conductance function stays
  EXPECT_NEAR(1e-3, g, 1e-15);
}

} // namespace
