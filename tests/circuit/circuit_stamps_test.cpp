// The transient companion stamps of the circuit base class, with a backward-Euler formula
// installed as the transient analysis would (coefficients 1/h and -1/h for h = 0.5 s).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "circuit/circuit.h"

namespace {

using tevo::circuit;

void euler(tevo::integrator* c, int q, double cap, double& geq, double& ieq) {
  const double* k = c->getCoefficients();
  geq = cap * k[0];
  ieq = c->getState(q, 1) * k[1];
  c->setState(q + 1, c->getState(q) * k[0] + ieq);
}

void conductance(tevo::integrator* c, double cap, double& geq) {
  geq = cap * c->getCoefficients()[0];
}

class stamped : public circuit {
public:
  explicit stamped(int polarity) : circuit(4) {
    this->polarity = polarity;
    setStates(2);
    initStates();
    setCoefficients(coefficients);
    setOrder(1);
    setIntegration(euler);
    setConductance(conductance);
    initTR();
    setState(0, 1.0, 1);  // the charge one step back
  }
  double coefficients[2] = {2.0, -2.0};
};

struct entry {
  int r, c;
  double value;
};

struct ientry {
  int p;
  double value;
};

struct stamp_case {
  const char* name;
  std::function<void(circuit&)> apply;
  std::vector<entry> y;  // expected Y, all polarities
  std::vector<ientry> i;  // expected I for polarity +1, reversed by -1
  double current;        // expected new current in state 1 (0 when no state is touched)
};

// cap 1 F, charge 3 C (1 C one step back), 3 V: geq 2 S, new current 4 A, companion current
// 4 - 2 * 3 = -2 A; the transcapacitance stamps give 2 * 3 = 6 A.
const stamp_case cases[] = {
    {"two-node charge", [](circuit& c) { c.transientCapacitance(0, 1, 2, 1.0, 3.0, 3.0); },
     {{1, 1, 2}, {2, 2, 2}, {1, 2, -2}, {2, 1, -2}}, {{1, 2}, {2, -2}}, 4},
    {"one-node charge", [](circuit& c) { c.transientCapacitance(0, 3, 1.0, 3.0, 3.0); },
     {{3, 3, 2}}, {{3, 2}}, 4},
    {"two-node charge only", [](circuit& c) { c.transientCapacitanceQ(0, 0, 2, 3.0); },
     {}, {{0, -4}, {2, 4}}, 4},
    {"one-node charge only", [](circuit& c) { c.transientCapacitanceQ(0, 1, 3.0); },
     {}, {{1, -4}}, 4},
    {"transcapacitance", [](circuit& c) { c.transientCapacitanceC(0, 1, 2, 3, 1.0, 3.0); },
     {{0, 2, 2}, {1, 3, 2}, {0, 3, -2}, {1, 2, -2}}, {{0, 6}, {1, -6}}, 0},
    {"transcapacitance to a voltage",
     [](circuit& c) { c.transientCapacitanceC2V(0, 1, 2, 1.0, 3.0); },
     {{0, 1, 2}, {0, 2, -2}}, {{0, 6}}, 0},
    {"transcapacitance to a charge",
     [](circuit& c) { c.transientCapacitanceC2Q(0, 1, 2, 1.0, 3.0); },
     {{0, 2, 2}, {1, 2, -2}}, {{0, 6}, {1, -6}}, 0},
    {"single transcapacitance", [](circuit& c) { c.transientCapacitanceC(3, 0, 1.0, 3.0); },
     {{3, 0, 2}}, {{3, 6}}, 0},
};

TEST(CircuitStamps, CompanionModelsForBothPolarities) {
  for (const stamp_case& s : cases) {
    for (int polarity : {+1, -1}) {
      SCOPED_TRACE(std::string(s.name) + (polarity > 0 ? " +" : " -"));
      stamped c(polarity);
      c.setY(0, 0, std::complex<double>(0, 5));  // imaginary parts stay as they are
      s.apply(c);
      double y[4][4] = {}, i[4] = {};
      for (const entry& e : s.y) y[e.r][e.c] += e.value;
      for (const ientry& e : s.i) i[e.p] += polarity * e.value;
      for (int r = 0; r < 4; r++) {
        for (int k = 0; k < 4; k++)
          EXPECT_EQ(c.getY(r, k), std::complex<double>(y[r][k], r + k == 0 ? 5 : 0)) << r << k;
        EXPECT_EQ(c.getI(r), i[r]) << r;
      }
      EXPECT_EQ(c.getState(1), s.current);
    }
  }
}

TEST(CircuitStamps, ChargeStampsAccumulate) {
  stamped c(1);
  c.transientCapacitance(0, 1, 2, 1.0, 3.0, 3.0);
  c.transientCapacitance(0, 1, 2, 1.0, 3.0, 3.0);
  EXPECT_EQ(c.getY(1, 2), -4.0);
  EXPECT_EQ(c.getI(1), 4.0);
}

} // namespace
