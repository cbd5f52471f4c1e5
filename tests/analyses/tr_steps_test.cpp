// The step control of the transient analysis watched from inside the net: a recording circuit
// notes the time, step, order, mode and first corrector coefficient of every solve, and test
// circuits disturb the Newton iteration or the truncation-error estimate on purpose. Covers the
// step defaults, the order ramp, step doubling, landing on output times, rejections,
// non-convergence with its retries and the runs that cannot advance. Units: seconds, volts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "capture.h"
#include "circuit/circuit.h"
#include "data/dataset.h"
#include "circuit/net.h"
#include "netlist_run.h"
#include "solver_path.h"
#include "analyses/trsolver.h"
#include "data/vector.h"

namespace {

using tevo_test::netlist_run;

struct solve_t {
  double t, h;
  int order, mode;
  double c0h;  // first corrector coefficient times the step: 1 Euler, 2 trapezoidal
};

// Stamps nothing; records every solve of a new time or step.
class recorder : public tevo::circuit {
public:
  explicit recorder(const std::string& node) : circuit(1) {
    setName("REC");
    setNode(0, node);
  }
  void initTR() override { allocMatrixMNA(); }
  void calcTR(double t) override {
    double h = getDelta()[0];
    if (!calls.empty() && calls.back().t == t && calls.back().h == h) return;
    calls.push_back({t, h, getOrder(), getMode(), getCoefficients()[0] * h});
  }
  std::vector<solve_t> calls;
};

// Injects a current into its node that misbehaves after `from`, for the first `failing` attempted
// steps: `flip` changes its sign at every Newton iteration and `nan` makes it not a number (both
// keep the iteration from converging); `jump` takes a new sign at every attempted step, which a
// truncation-error check on a resistive node can never accept.
class disturber : public tevo::circuit {
public:
  enum mode_t { flip, nan, jump };
  disturber(const std::string& node, double from, mode_t mode, int failing)
      : circuit(1), from(from), mode(mode), failing(failing) {
    setName("DIST");
    setNode(0, node);
    setISource(true);
    setNonLinear(true);  // its current changes from one evaluation to the next
  }
  void initTR() override { allocMatrixMNA(); }
  void calcTR(double t) override {
    double h = getDelta()[0];
    bool fresh = t != lastT || h != lastH;
    lastT = t;
    lastH = h;
    double i = 0;
    if (t > from) {
      if (fresh) attempts++;
      if (attempts == 1) firstEvaluations++;
      sign = -sign;
      if (fresh) level = -level;
      if (attempts <= failing && h > above) {
        if (mode == flip) i = amplitude * sign;
        if (mode == nan) i = std::nan("");
        if (mode == jump) i = amplitude * level;
      }
    }
    setI(0, -i);
  }
  double from;
  mode_t mode;
  int failing;
  double amplitude = 1e-3;  // amperes of flip and jump
  double above = 0;          // the steps it disturbs are longer than this
  int attempts = 0;
  int firstEvaluations = 0;  // of the first attempt it disturbs
  double lastT = -1, lastH = -1, sign = 1, level = 1;
};

// Runs a netlist with the analysis TR1 once through the netlist runner, then again with the
// extra circuits in the net, into a dataset of its own.
struct stepped {
  netlist_run n;
  tevo::trsolver* tr = nullptr;
  recorder* rec = nullptr;
  tevo::dataset results;
  int status = 0;
  std::string error, notes;

  bool run(const std::string& text, tevo::circuit* extra = nullptr) {
    if (!n.run(text)) return false;
    tr = dynamic_cast<tevo::trsolver*>(n.net()->findAnalysis("TR1"));
    if (!tr) return false;
    rec = new recorder("out");
    n.net()->insertCircuit(rec);
    if (extra) n.net()->insertCircuit(extra);
    tr->setData(&results);
    tevo_test::log_capture log;
    status = tr->solve();
    error = log.error();
    notes = log.status();
    return true;
  }
  std::vector<double> values(const char* name) {
    std::vector<double> out;
    if (tevo::vector* v = results.findVariable(name))
      for (int i = 0; i < v->getSize(); i++) out.push_back(v->get(i).real());
    return out;
  }
  bool solvedAt(double t) const {
    for (const solve_t& s : rec->calls)
      if (s.t == t) return true;
    return false;
  }
};

const std::string resistive = "Vdc:V1 out gnd U=\"1\"\nR:R1 out gnd R=\"1k\"\n";
const std::string rc = "C:C1 out gnd C=\"1u\" V=\"1\"\nR:R1 out gnd R=\"1k\"\n";

TEST(TrSteps, StepLimitsAndTheFirstStep) {
  struct row_t {
    const char* analysis;
    double maxStep, minStep, firstStep;
  } rows[] = {
      {"Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"10\"", 5e-6, 1e-16, 1e-10},
      {"Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"10\" InitialStep=\"0\"", 5e-6, 1e-16, 0.5e-7},
      {"Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\" MinStep=\"0\"", 5e-6, 5e-17, 1e-10},
      {"Type=\"lin\" Start=\"0.5m\" Stop=\"1m\" Points=\"201\" MaxStep=\"0\"", 2.5e-6, 1e-16,
       1e-10},
      // the maximum wins over a larger minimum
      {"Type=\"lin\" Start=\"0\" Stop=\"20n\" Points=\"3\" MaxStep=\"1p\" MinStep=\"10p\"", 1e-12,
       1e-11, 1e-13},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.analysis);
    stepped s;
    ASSERT_TRUE(s.run(resistive + ".TR:TR1 " + r.analysis + "\n")) << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    EXPECT_NEAR(r.maxStep, s.tr->getMaxStep(), 1e-12 * r.maxStep);
    EXPECT_NEAR(r.minStep, s.tr->getMinStep(), 1e-12 * r.minStep);
    ASSERT_GE(s.rec->calls.size(), 2u);
    EXPECT_EQ(0.0, s.rec->calls[0].t);
    EXPECT_NEAR(r.firstStep, s.rec->calls[0].h, 1e-12 * r.firstStep);
    EXPECT_EQ(1, s.rec->calls[0].mode);  // histories seeded from the initial solution
    EXPECT_EQ(0, s.rec->calls[1].mode);
  }
}

// The first three steps run at order 1; from the fourth on the order rises by one per step.
TEST(TrSteps, OrderRampOfTheFirstSteps) {
  struct row_t {
    const char* method;
    int order;
    std::vector<int> orders;
    std::vector<double> c0h;  // Euler at order 1; trapezoidal 2
  } rows[] = {
      {"Trapezoidal", 2, {1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2}},
      {"Gear", 6, {1, 1, 1, 2, 3, 4, 5, 6, 6}, {1, 1, 1}},
      {"AdamsMoulton", 3, {1, 1, 1, 2, 3, 3}, {1, 1, 1, 2, 2.4, 2.4}},
      {"Euler", 4, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.method);
    stepped s;
    ASSERT_TRUE(s.run(resistive + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"10\" "
                                  "IntegrationMethod=\"" + r.method + "\" Order=\"" +
                      std::to_string(r.order) + "\"\n"))
        << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    ASSERT_GE(s.rec->calls.size(), r.orders.size());
    for (std::size_t k = 0; k < r.orders.size(); k++)
      EXPECT_EQ(r.orders[k], s.rec->calls[k].order) << k;
    for (std::size_t k = 0; k < r.c0h.size(); k++)
      EXPECT_NEAR(r.c0h[k], s.rec->calls[k].c0h, 1e-9) << k;
  }
}

// Where nothing limits the error (every node constant, and an independent voltage source's
// branch current does not count), the step doubles at every accepted step from the fourth one
// on, except where it meets the maximum step, lands on an output time or resumes after one.
TEST(TrSteps, UnlimitedStepsDouble) {
  const double out = 1e-4;  // output time spacing
  struct row_t {
    const char* what;
    std::string netlist;
    bool doubles;
  } rows[] = {
      {"resistors only", resistive, true},
      {"a sine current into a voltage source",
       "Vdc:V1 out gnd U=\"1\"\nIac:I1 out gnd I=\"1m\" f=\"10k\"\n", true},
      {"a sine current into a resistor",
       "R:R1 out gnd R=\"1k\"\nIac:I1 out gnd I=\"1m\" f=\"10k\"\n", false},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    stepped s;
    ASSERT_TRUE(s.run(r.netlist + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n"))
        << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    const std::vector<solve_t>& c = s.rec->calls;
    ASSERT_GT(c.size(), 10u);
    EXPECT_EQ(c[0].h, c[1].h);
    EXPECT_EQ(c[1].h, c[2].h);
    bool allDouble = true;
    for (std::size_t k = 3; k < c.size(); k++) {
      double k_out = c[k].t / out;
      bool landed = std::fabs(k_out - std::round(k_out)) < 1e-9;
      bool ok = c[k].h == 2 * c[k - 1].h || c[k].h == s.tr->getMaxStep() || landed ||
                c[k].h == c[k - 2].h;
      allDouble = allDouble && ok;
    }
    EXPECT_EQ(r.doubles, allDouble);
    if (r.doubles) {
      EXPECT_EQ(0, s.tr->getRejections());
    }
  }
}

TEST(TrSteps, LandingOnOutputTimes) {
  const std::string analysis = ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"";
  {
    SCOPED_TRACE("relaxTSR no");
    stepped s;
    ASSERT_TRUE(s.run(rc + analysis + "\n")) << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    const std::vector<solve_t>& c = s.rec->calls;
    for (int i = 0; i <= 10; i++) {
      double t = i * 1e-4;
      auto at = std::find_if(c.begin(), c.end(), [&](const solve_t& x) {
        return std::fabs(x.t - t) <= 1e-15 * t;
      });
      ASSERT_NE(c.end(), at) << "output time " << t;
      // The step after the shortened one resumes the step used before it.
      std::size_t k = at - c.begin();
      if (i > 0 && i < 10 && k >= 4 && at->h < (at - 1)->h) {
        EXPECT_EQ((at - 1)->h, (at + 1)->h) << "output time " << t;
      }
    }
  }
  {
    SCOPED_TRACE("relaxTSR yes");
    stepped s;
    ASSERT_TRUE(s.run("Vac:V1 out gnd U=\"1\" f=\"1k\"\nR:R1 out gnd R=\"1k\"\n" + analysis +
                      " relaxTSR=\"yes\"\n"))
        << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    std::vector<double> v = s.values("out.Vt");
    ASSERT_EQ(11u, v.size());
    int missed = 0;
    for (int i = 1; i <= 10; i++) {
      double t = i * 1e-4;
      if (!s.solvedAt(t)) missed++;
      // The value saved is the one at t, interpolated between the solves around it; the value
      // of the next solve would be up to 0.03 V off.
      EXPECT_NEAR(std::sin(2 * 3.141592653589793 * 1e3 * t), v[i], 1e-5) << "output time " << t;
    }
    EXPECT_GT(missed, 5);
  }
}

// A step that the truncation-error check rejects is solved again from the last accepted time
// with a shorter step, at an order that did not rise.
// A sine of 20 kHz into an RC has its steps rejected here and there (an edge is landed on, and
// rejects none).
TEST(TrSteps, RejectedStepsRestartFromTheLastAcceptedTime) {
  stepped s;
  ASSERT_TRUE(s.run("Vac:V1 in gnd U=\"1\" f=\"20k\"\n"
                    "R:R1 in out R=\"1k\"\nC:C1 out gnd C=\"100n\"\n"
                    ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n"))
      << s.n.error();
  ASSERT_EQ(0, s.status) << s.error;
  const std::vector<solve_t>& c = s.rec->calls;
  int backwards = 0;
  double accepted = c[0].t;
  for (std::size_t k = 1; k + 1 < c.size(); k++) {
    if (!(c[k + 1].t < c[k].t)) {
      accepted = c[k].t;
      continue;
    }
    backwards++;
    EXPECT_EQ(accepted + c[k + 1].h, c[k + 1].t) << "after the rejection at " << c[k].t;
    EXPECT_LT(c[k + 1].h, c[k].h);
    EXPECT_EQ(c[k].order, c[k + 1].order);
  }
  EXPECT_GT(backwards, 0);
  EXPECT_EQ(backwards, s.tr->getRejections());
  EXPECT_EQ(0, s.tr->getNonConvergences());
}

// Holds its node with a current of 1 mA (1 V across 1 kohm) and, in the first step solved at
// order `order`, adds `kick` volts' worth of current: a jump that no predictor foresees, so
// that the corrector minus the prediction at that step is the kick alone.
class kicker : public tevo::circuit {
public:
  kicker(const std::string& node, int order, double kick)
      : circuit(1), order(order), kick(kick) {
    setName("KICK");
    setNode(0, node);
    setISource(true);
    setNonLinear(true);  // its current changes from one step to the next
  }
  void initTR() override { allocMatrixMNA(); }
  void calcTR(double t) override {
    double h = getDelta()[0];
    if (!done && getOrder() == order && getMode() == 0 && !(t == kickT && h == kickH)) {
      if (kickT >= 0) done = true;  // the kicked step is over: never again
      else {
        kickT = t;
        kickH = h;
      }
    }
    bool on = !done && t == kickT && h == kickH;
    setI(0, -(1e-3 + (on ? kick / 1e3 : 0.0)));
  }
  int order;
  double kick;
  double kickT = -1, kickH = -1;
  bool done = false;
};

// The error estimate of a step is f ec / (ep - ec) times the corrector minus the prediction, and
// it allows the step h (tol / |estimate|)^(1 / (order + 1)), tol = 1e-3 max(|x|, |x0|) + 1e-6
// (the default tolerances, f = 1): on a node held at 1 V whose value jumps by d in one step, with
// the constants of the method at that order, that is a closed form in d. Each row chooses d for
// a ratio of the next step to the step just taken; a ratio below 0.9 rejects the step, which is
// solved again from the last accepted time with the shorter step, one above it is accepted and
// the next step takes it.
TEST(TrSteps, TheErrorEstimateSetsTheNextStepAndRejectsBelowNineTenths) {
  struct row_t {
    const char* method;
    int order;      // the order of the kicked step (the method's maximum)
    double ec, ep;  // the error constants of its corrector and predictor at that order
    double ratio;   // of the next step to the kicked one
  } rows[] = {
      {"Gear", 3, -3.0 / 22, 1, 0.5},      {"Gear", 3, -3.0 / 22, 1, 0.88},
      {"Gear", 3, -3.0 / 22, 1, 0.92},     {"Gear", 3, -3.0 / 22, 1, 0.97},
      {"Gear", 2, -2.0 / 9, 1, 0.6},       {"Gear", 2, -2.0 / 9, 1, 0.95},
      {"Trapezoidal", 2, -1.0 / 12, 5.0 / 12, 0.3},
      {"Trapezoidal", 2, -1.0 / 12, 5.0 / 12, 0.8},
      {"Trapezoidal", 2, -1.0 / 12, 5.0 / 12, 0.93},
  };
  for (const row_t& r : rows) {
    const bool rejected = r.ratio < 0.9;
    SCOPED_TRACE(std::string(r.method) + " at a ratio of " + std::to_string(r.ratio));
    // |w| d ratio^(order + 1) = 1e-3 (1 + d) + 1e-6
    const double w = std::fabs(r.ec / (r.ep - r.ec));
    const double d = 1.001e-3 / (w * std::pow(r.ratio, r.order + 1) - 1e-3);
    stepped s;
    ASSERT_TRUE(s.run("R:R1 out gnd R=\"1k\"\n.TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" "
                      "Points=\"11\" IntegrationMethod=\"" + std::string(r.method) +
                          "\" Order=\"" + std::to_string(r.order) + "\"\n",
                      new kicker("out", r.order, d)))
        << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    const std::vector<solve_t>& c = s.rec->calls;
    std::size_t k = 0;
    while (k < c.size() && c[k].order != r.order) k++;
    ASSERT_LT(k + 1, c.size());
    ASSERT_GT(k, 0u);
    EXPECT_EQ(2 * c[k - 1].h, c[k].h);  // nothing limited the steps before it
    EXPECT_NEAR(r.ratio * c[k].h, c[k + 1].h, 1e-9 * c[k].h);
    EXPECT_NEAR((rejected ? c[k - 1].t : c[k].t) + c[k + 1].h, c[k + 1].t, 1e-9 * c[k].h);
    EXPECT_EQ(rejected, c[k + 1].t < c[k].t);
    EXPECT_EQ(r.order, c[k + 1].order);
    // A rejected trapezoidal step whose rejection cuts it to less than 0.7 of it is solved again
    // by the backward-difference formula of order 2 (its first coefficient times the step
    // (1 + 2 g) / (1 + g), g that step over the one before), and the step after by the
    // trapezoidal rule again; one cut by less, or accepted, goes on with the rule.
    if (std::string(r.method) != "Trapezoidal") continue;
    ASSERT_LT(k + 2, c.size());
    const double g = c[k + 1].h / c[k - 1].h;
    const bool damped = rejected && r.ratio < 0.7;
    EXPECT_NEAR(damped ? (1 + 2 * g) / (1 + g) : 2.0, c[k + 1].c0h, 1e-12);
    if (damped) {
      EXPECT_NEAR(2.0, c[k + 2].c0h, 1e-12);
    }
  }
}

// A step that does not converge is halved and retried with a warning; the run then leaves the
// output times alone until more than 64 steps have converged, and saves the solution
// interpolated to them meanwhile. A step's iteration gives up after 40 iterations, or MaxIter
// where that is fewer.
TEST(TrSteps, NonConvergenceHalvesTheStep) {
  for (const auto& [maxIter, iterations] : {std::pair<const char*, int>{"", 40}, {"10", 10}}) {
    SCOPED_TRACE(std::string("MaxIter ") + maxIter);
    stepped s;
    auto* d = new disturber("out", 0.15e-3, disturber::flip, 1);
    ASSERT_TRUE(s.run(rc + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"21\"" +
                          (*maxIter ? std::string(" MaxIter=\"") + maxIter + "\"" : "") + "\n",
                      d))
        << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    EXPECT_EQ(1, s.tr->getNonConvergences());
    EXPECT_EQ(iterations, d->firstEvaluations);
    const std::vector<solve_t>& c = s.rec->calls;
    std::size_t k = 0;
    while (k < c.size() && !(c[k].t > 0.15e-3)) k++;
    ASSERT_LT(k + 1, c.size());
    // the failed solve at c[k], its retry with half the step from the same accepted time
    EXPECT_EQ(c[k].h / 2, c[k + 1].h);
    EXPECT_NEAR(c[k - 1].t + c[k + 1].h, c[k + 1].t, 1e-18);
    char line[128];
    std::snprintf(line, sizeof line,
                  "WARNING: delta rejected at t = %.3e, h = %.3e (no convergence)\n", c[k - 1].t,
                  c[k + 1].h);
    EXPECT_NE(std::string::npos, s.error.find(line)) << s.error;

    // The 64 converged steps after the failure land on no output time, the later ones do.
    std::size_t quiet = k + 1 + 64;
    ASSERT_LT(quiet, c.size());
    for (std::size_t j = k + 2; j < quiet; j++) {
      double units = c[j].t / 1e-4;
      EXPECT_GT(std::fabs(units - std::round(units)), 1e-9) << "solve at " << c[j].t;
    }
    EXPECT_TRUE(s.solvedAt(2e-3));
    std::vector<double> v = s.values("out.Vt");
    ASSERT_EQ(21u, v.size());
    // The discharge through RC = 1 ms: the values of the solves past the output times would be
    // up to 6 mV off.
    for (std::size_t i = 0; i < v.size(); i++)
      EXPECT_NEAR(std::exp(-1e-4 * i / 1e-3), v[i], 2e-4) << "at t = " << 1e-4 * i;
  }
}

// A diverged attempt leaves an iterate that is not a number: the retry starts from the
// prediction, not from it, and converges; the retry of the first step after the start solves
// half a step after 0, not the start once more.
TEST(TrSteps, RetriesStartAfreshFromTheLastAcceptedTime) {
  struct row_t {
    const char* what;
    disturber::mode_t mode;
    double from, amplitude;
  } rows[] = {
      {"after an attempt that is not a number", disturber::nan, 0.15e-3, 0},
      // at the first steps the capacitor's companion takes a milliampere within the tolerance
      {"the first step after the start", disturber::flip, 0, 10},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    stepped s;
    auto* d = new disturber("out", r.from, r.mode, 1);
    d->amplitude = r.amplitude;
    ASSERT_TRUE(s.run(rc + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n", d))
        << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    EXPECT_EQ(1, s.tr->getNonConvergences());
    const std::vector<solve_t>& c = s.rec->calls;
    std::size_t k = 0;
    while (k < c.size() && !(c[k].t > r.from)) k++;
    ASSERT_LT(k + 1, c.size());
    ASSERT_GT(k, 0u);
    EXPECT_EQ(c[k].h / 2, c[k + 1].h);
    EXPECT_NEAR(c[k - 1].t + c[k + 1].h, c[k + 1].t, 1e-18);
    EXPECT_GT(c[k + 1].t, 0.0);
    std::vector<double> v = s.values("out.Vt");
    ASSERT_EQ(11u, v.size());
    for (std::size_t i = 0; i < v.size(); i++)
      EXPECT_NEAR(std::exp(-1e-4 * i / 1e-3), v[i], 2e-4) << "at t = " << 1e-4 * i;
  }
}

// Injects 1 mA into its node in the first step solved at `at`, and nothing otherwise.
class lander : public tevo::circuit {
public:
  lander(const std::string& node, double at) : circuit(1), at(at) {
    setName("LAND");
    setNode(0, node);
    setISource(true);
  }
  void initTR() override { allocMatrixMNA(); }
  void calcTR(double t) override {
    double h = getDelta()[0];
    bool on = std::fabs(t - at) < 1e-12 * at;
    if (on && !(t == lastT && h == lastH)) hits++;
    lastT = t;
    lastH = h;
    setI(0, on && hits == 1 ? 1e-3 : 0.0);
  }
  double at;
  int hits = 0;
  double lastT = -1, lastH = -1;
};

// A step shortened to land on an output time is judged by its truncation error like any other:
// one that meets a jump on a resistive node is rejected and the interval solved again, so the
// jump never reaches the saved values.
TEST(TrSteps, LandingStepsPassTheErrorCheck) {
  stepped s;
  auto* l = new lander("dist", 3e-4);
  ASSERT_TRUE(s.run(rc + "R:R2 dist gnd R=\"1k\"\n"
                         ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n",
                    l))
      << s.n.error();
  ASSERT_EQ(0, s.status) << s.error;
  EXPECT_GE(l->hits, 2) << "the disturbed step is solved again";
  const std::vector<solve_t>& c = s.rec->calls;
  std::size_t k = 0;
  while (k < c.size() && !(std::fabs(c[k].t - 3e-4) < 1e-16)) k++;
  ASSERT_LT(k + 1, c.size()) << "no step lands on 0.3 ms";
  EXPECT_LT(c[k + 1].t, 3e-4) << "the landing step is rejected";
  EXPECT_GT(s.tr->getRejections(), 0);
  std::vector<double> v = s.values("dist.Vt");
  ASSERT_EQ(11u, v.size());
  EXPECT_EQ(0.0, v[3]);
}

TEST(TrSteps, RunsThatCannotAdvanceEnd) {
  struct row_t {
    const char* what;
    disturber::mode_t mode;
    const char* minStep;
    const char* message;  // both parts, around the numbers
    const char* ending;
    bool linear;  // the disturber claims linear equations: a step would be a single solve
    double above = 0;  // it disturbs only longer steps than this
    const char* start = "0";
    int attempts = 2000;  // at most this many steps are tried
    int failing = 1 << 30;  // steps it disturbs
  } rows[] = {
      {"no convergence at the minimum step", disturber::nan, "1e-9",
       "ERROR: TR1: no convergence at the minimum step h = 1.000e-09 at t = ",
       ", aborting transient analysis\n", false},
      // a solve that is not a number is no solution, even where one solve would settle a step
      {"not a number in a net solved once per step", disturber::nan, "1e-9",
       "ERROR: TR1: no convergence at the minimum step h = 1.000e-09 at t = ",
       ", aborting transient analysis\n", true},
      // the step shrinks below what the time can still resolve before it reaches 1e-40
      {"a step lost in the rounding of the time", disturber::jump, "1e-40",
       "ERROR: TR1: time step h = ", ", aborting transient analysis\n", false},
      // every step accepted at the minimum, which would take 1e9 of them to the end
      {"steps that stay at the minimum step", disturber::jump, "1e-12",
       "ERROR: TR1: the time step stays at the minimum h = 1.000e-12 at t = ",
       ", aborting transient analysis\n", false},
      // every step that grows past the minimum rejected, every one at it accepted
      {"steps that swing between the minimum and twice it", disturber::jump, "1e-12",
       "ERROR: TR1: the time step stays at the minimum h = ", ", aborting transient analysis\n",
       false, 1.5e-12},
      // every step longer than 30 times the minimum rejected: the run crawls above the minimum
      {"steps that stay near the minimum", disturber::jump, "1e-13",
       "ERROR: TR1: the time step stays near the minimum, at h = ",
       ", aborting transient analysis\n", false, 3e-12},
      // far above the minimum and far below the maximum, rejected by the error check or by
      // non-convergence with accepted steps between: each window of 10000 steps covers next to
      // nothing, and the tenth in a row after the window in which the disturbance starts ends
      // the run
      {"steps rejected by their error between accepted ones", disturber::jump, "1e-16",
       "ERROR: TR1: transient analysis does not advance: 100000 steps from t = ",
       "s before its last output time, aborting transient analysis\n", false, 1e-11, "0",
       110001},
      {"steps not converged between accepted ones", disturber::nan, "1e-16",
       "ERROR: TR1: transient analysis does not advance: 100000 steps from t = ",
       "s before its last output time, aborting transient analysis\n", false, 1e-11, "0",
       110001},
      {"a run that cannot reach its first output time", disturber::jump, "1e-16",
       "ERROR: TR1: transient analysis does not advance: 100000 steps from t = ",
       "s before its first output time, aborting transient analysis\n", false, 1e-11, "0.5m",
       110001},
      // each window of steps up to 1e-10 covers some 4e-4 of the time left, less than its share
      // of 1e-3: the run ends, though it would get past the disturbance, which then stops
      {"steps that cover a little of the time left in each window", disturber::jump, "1e-16",
       "ERROR: TR1: transient analysis does not advance: 100000 steps from t = ",
       "s before its last output time, aborting transient analysis\n", false, 1e-10, "0",
       110001, 150000},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    stepped s;
    auto* d = new disturber("dist", 0.15e-3, r.mode, r.failing);
    d->setNonLinear(!r.linear);
    d->above = r.above;
    ASSERT_TRUE(s.run(rc + "R:R2 dist gnd R=\"1k\"\n"
                           ".TR:TR1 Type=\"lin\" Start=\"" + r.start +
                          "\" Stop=\"1m\" Points=\"11\" MinStep=\"" + r.minStep + "\"\n",
                      d))
        << s.n.error();
    EXPECT_EQ(-1, s.status);
    std::size_t at = s.error.find(r.message);
    ASSERT_NE(std::string::npos, at) << s.error;
    EXPECT_NE(std::string::npos, s.error.find(r.ending, at)) << s.error;
    EXPECT_LT(d->attempts, r.attempts);
  }
}

// A run slowed to a crawl for a few windows (an edge running down a long chain of stages) gets
// past them: the same disturbance as above, for five windows' worth of steps, then none. So does
// a run held for fifteen windows to steps of some 1e-10 s under a maximum step of 1e-8 s: each
// window covers some 3e-3 of what its steps of the maximum would, though only 4e-4 of the time
// left (the pace that ends the run above where the maximum step is the default).
TEST(TrSteps, ABurstOfSlowStepsDoesNotEndTheRun) {
  struct row_t {
    const char* what;
    double above;  // the disturber rejects the steps longer than this
    int failing;   // steps it disturbs
    const char* maxStep;
  } rows[] = {
      {"five windows of steps up to 1e-11", 1e-11, 50000, "0"},
      {"fifteen windows of steps up to a hundredth of the maximum", 1e-10, 150000, "10n"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    stepped s;
    auto* d = new disturber("dist", 0.15e-3, disturber::jump, r.failing);
    d->above = r.above;
    ASSERT_TRUE(s.run(rc + "R:R2 dist gnd R=\"1k\"\n"
                           ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\" "
                           "MinStep=\"1e-16\" MaxStep=\"" + r.maxStep + "\"\n",
                      d))
        << s.n.error();
    EXPECT_EQ(0, s.status) << s.error;
    EXPECT_GT(d->attempts, r.failing);
    EXPECT_EQ(11u, s.values("out.Vt").size());
  }
}

TEST(TrSteps, SolverChoosesTheEquationAlgorithm) {
  struct row_t {
    const char* solver;
    int code;
  } rows[] = {{"CroutLU", 40}, {"DoolittleLU", 80}, {"HouseholderQR", 1024},
              {"HouseholderLQ", 2048}, {"GolubSVD", 4096}};
  std::vector<double> reference;
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.solver);
    netlist_run n;
    ASSERT_TRUE(n.run("Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"0.1m\" T2=\"1\"\n"
                      "R:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n"
                      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\" Solver=\"" +
                      std::string(r.solver) + "\"\n"))
        << n.error();
    ASSERT_EQ(0, n.status()) << n.error();
    auto* tr = dynamic_cast<tevo::trsolver*>(n.net()->findAnalysis("TR1"));
    ASSERT_NE(nullptr, tr);
    EXPECT_EQ(r.code, tr->getSolverCode());
    std::vector<double> v = n.real("out.Vt");
    if (reference.empty()) reference = v;
    ASSERT_EQ(reference.size(), v.size());
    for (std::size_t i = 0; i < v.size(); i++) EXPECT_NEAR(reference[i], v[i], 1e-9);
  }
}

// A net whose equations do not follow the solution is solved once per step; a circuit linearised
// around the solution (the phase modulator's input) keeps the Newton iteration going. On the sparse
// path the charges of such a step are brought up to date during the next step's evaluation, also
// across the order ramp, rejected steps (the edge of the pulse) and the landing on output times.
TEST(TrSteps, LinearNetsSettleInOneSolvePerStep) {
  static constexpr double pi = 3.141592653589793;
  struct row_t {
    const char* what;
    std::string net;
    const char* node;
    bool once;
    double (*exact)(double t);
  } rows[] = {
      {"RC discharge", rc, "out", true, [](double t) { return std::exp(-t / 1e-3); }},
      {"RC charged by a pulse", "Vpulse:V1 in gnd U1=\"0\" U2=\"1\" T1=\"0.15m\" T2=\"1\"\n"
       "R:R1 in out R=\"1k\"\nC:C1 out gnd C=\"1u\"\n",
       "out", true,
       [](double t) { return t < 0.15e-3 ? 0.0 : 1.0 - std::exp(-(t - 0.15e-3) / 1e-3); }},
      {"RC driven by a sine", "Vac:V1 in gnd U=\"1\" f=\"1k\"\nR:R1 in out R=\"1k\"\n"
       "C:C1 out gnd C=\"1u\"\n",
       "out", true,
       [](double t) {
         const double wt = 2 * pi * 1e3 * 1e-3;  // omega tau
         return (std::sin(2 * pi * 1e3 * t) - wt * std::cos(2 * pi * 1e3 * t) +
                 wt * std::exp(-t / 1e-3)) / (1 + wt * wt);
       }},
      {"phase modulator", "Vdc:V1 ctl gnd U=\"0.5\"\nPM_Mod:P1 out gnd ctl U=\"1\" f=\"1k\" "
       "Phase=\"0\" M=\"0.1\"\nR:R1 out gnd R=\"1k\"\n",
       "out", false, [](double t) { return std::sin(2 * pi * 1e3 * t + 2 * pi * 0.1 * 0.5); }},
  };
  for (const row_t& r : rows)
    for (bool sparse : {false, true}) {
    SCOPED_TRACE(std::string(r.what) + (sparse ? ", sparse path" : ", dense path"));
    tevo_test::solver_path path(sparse);
    stepped s;
    ASSERT_TRUE(s.run(r.net + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n"))
        << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    // The solves of rejected steps count too: a net solved once per step stays below 2 solves
    // per accepted step, a Newton iteration needs 2 at least.
    const std::string said = "average NR-iterations ";
    const std::size_t at = s.notes.find(said);
    ASSERT_NE(std::string::npos, at) << s.notes;
    const double average = std::stod(s.notes.substr(at + said.size()));
    EXPECT_EQ(r.once, average < 2) << s.notes;
    std::vector<double> v = s.values((std::string(r.node) + ".Vt").c_str());
    ASSERT_EQ(11u, v.size());
    for (int i = 1; i <= 10; i++) EXPECT_NEAR(r.exact(i * 1e-4), v[i], 2e-3) << "at " << i * 1e-4;
    }
}

} // namespace

namespace {

// Every output time gets its values in its place, also across the blocks in which the results
// are gathered, and a run that fails keeps the values of the times it reached.
TEST(TrSteps, EveryOutputTimeKeepsItsValues) {
  struct row_t {
    const char* what;
    int points;
    bool fails;
    std::size_t kept;  // output times with values
  } rows[] = {
      {"one point", 2, false, 2},
      {"several blocks and a part", 101, false, 101},
      {"a failed run", 101, true, 15},  // the steps from 0.14 ms on fail
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    stepped s;
    tevo::circuit* extra = nullptr;
    if (r.fails) {
      auto* d = new disturber("dist", 0.15e-3, disturber::nan, 1 << 30);
      d->setNonLinear(false);
      extra = d;
    }
    ASSERT_TRUE(s.run(rc + "R:R2 dist gnd R=\"1k\"\n.TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" "
                      "Points=\"" + std::to_string(r.points) + "\" MinStep=\"1e-9\"\n",
                      extra))
        << s.n.error();
    EXPECT_EQ(r.fails ? -1 : 0, s.status) << s.error;
    std::vector<double> v = s.values("out.Vt");
    ASSERT_EQ(r.kept, v.size());
    const double spacing = 1e-3 / (r.points - 1);
    for (std::size_t i = 0; i < v.size(); i++)
      EXPECT_NEAR(std::exp(-(double)i * spacing / 1e-3), v[i], 2e-3) << "at " << i * spacing;
  }
}

} // namespace

namespace {

// On the sparse path the circuits take each Newton iterate in the pass that evaluates them and
// the steps leave the last one waiting: whatever reads the circuits must still see the present
// solution. A probe across a rectifier's diode reads the node voltages at every output time
// (landed on or interpolated), retried steps restart the diode from the voltages it holds, and
// after the run every circuit holds the last solution, the resistors that are never evaluated
// again included.
TEST(TrSteps, CircuitsSeeEverySolutionTheyAreAskedFor) {
  const std::string net =
      "Vac:V1 in gnd U=\"5\" f=\"1k\"\nR:R1 in a R=\"100\"\n"
      "Diode:D1 out a Is=\"1e-14\" N=\"1\" Cj0=\"10p\" M=\"0.5\" Vj=\"0.7\"\n"
      "C:C1 out gnd C=\"1u\"\nR:R2 out gnd R=\"10k\"\nVProbe:Pr1 a out\n"
      ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"2m\" Points=\"37\" MaxIter=\"6\"\n";
  std::vector<double> dense;
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse path" : "dense path");
    tevo_test::solver_path path(sparse);
    stepped s;
    ASSERT_TRUE(s.run(net)) << s.n.error();
    ASSERT_EQ(0, s.status) << s.error;
    std::vector<double> a = s.values("a.Vt"), out = s.values("out.Vt"), pr = s.values("Pr1.Vt");
    ASSERT_EQ(37u, a.size());
    ASSERT_EQ(a.size(), pr.size());
    ASSERT_EQ(a.size(), out.size());
    for (std::size_t i = 0; i < a.size(); i++) EXPECT_NEAR(a[i] - out[i], pr[i], 1e-12) << i;
    // the run ends on its stop time: the last output is the last solution
    int checked = 0;
    for (tevo::circuit* c = s.n.net()->getRoot(); c; c = c->getNext()) {
      const std::string name = c->getName();
      if (name == "R1") {
        EXPECT_EQ(a.back(), c->getV(1).real()) << name;
      }
      if (name == "R2") {
        EXPECT_EQ(out.back(), c->getV(0).real()) << name;
      }
      checked += name == "R1" || name == "R2";
    }
    EXPECT_EQ(2, checked);
    // the two paths round differently, and their step controls part by that
    if (!sparse) {
      dense = out;
    } else {
      for (std::size_t i = 0; i < out.size(); i++) EXPECT_NEAR(dense[i], out[i], 1e-3) << i;
    }
  }
}

} // namespace
