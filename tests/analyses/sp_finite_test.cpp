// The S-parameter analysis saves numbers or fails: a circuit whose S or noise matrix holds an
// entry that is not finite, one that reports a failure at a frequency, an S entry of the reduced
// network and a noise quantity without a finite value each end the sweep at their frequency with
// a message naming them and a non-zero result, with nothing of that frequency saved and the net
// restored.
// Units: hertz; S and correlations normalised to 50 ohms and kB * 290 K.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "analyses/spsolver.h"
#include "capture.h"
#include "spjoin_support.h"
#include "circuit/circuit.h"
#include "circuit/net.h"
#include "components/sources/pac.h"
#include "data/dataset.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/vector.h"

namespace {

using cplx = std::complex<double>;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// How a circuit goes wrong from a frequency on.
enum class fault { none, S, N, report };

// A matched two-port from a to b: S21 = S12 = t, the noise c on both waves. From the frequency
// `from' on its fault: S21 or N(0, 0) becomes `bad', or it reports a failure.
class twoport : public tevo::circuit {
public:
  twoport(const char* name, const char* a, const char* b, cplx t, fault f = fault::none,
          cplx bad = 0.0, double from = 0.0)
      : circuit(2), t(t), f(f), bad(bad), from(from) {
    setName(name);
    setNode(0, a);
    setNode(1, b);
  }
  void calcSP(double freq) override {
    setS(0, 0, 0.0);
    setS(1, 1, 0.0);
    setS(0, 1, t);
    setS(1, 0, f == fault::S && freq >= from ? bad : t);
  }
  void calcNoiseSP(double freq) override {
    setN(0, 0, f == fault::N && freq >= from ? bad : 0.5);
    setN(1, 1, 0.5);
    setN(0, 1, 0.0);
    setN(1, 0, 0.0);
    if (f != fault::report || freq < from) return;
    tevo::exception* e = new tevo::exception(8);
    e->setText("`%s' has no noise at %g Hz", getName(), freq);
    tevo::estack.push(e);
  }

private:
  cplx t;
  fault f;
  cplx bad;
  double from;
};

using spjoin_test::port;

// Every circuit of the chain by name, sorted: the chain order may change.
std::vector<std::string> names(tevo::net& n) {
  std::vector<std::string> out;
  for (tevo::circuit* c = n.getRoot(); c; c = c->getNext()) out.push_back(c->getName());
  std::sort(out.begin(), out.end());
  return out;
}

struct row_t {
  const char* what;
  std::vector<twoport*> parts;  // between ports 1 (on a) and 2 (on b)
  const char* message;          // the error stream; failing at 2e9 Hz unless empty
};

// Frequencies 1, 2 and 3 GHz, with noise; the second frequency on replays a recorded reduction.
TEST(SpFinite, ValuesWithoutAFiniteValueFailTheAnalysisNamingThem) {
  const char* failed = "ERROR: SP1: S-parameter analysis failed\n";
  const row_t rows[] = {
      {"all finite", {new twoport("X1", "a", "b", 0.5)}, ""},
      {"S entry NaN", {new twoport("X1", "a", "b", 0.5, fault::S, nan, 2e9)},
       "ERROR: SP1: the S-parameters of `X1' have no finite value at 2e+09 Hz\n"},
      {"S entry infinite", {new twoport("X1", "a", "b", 0.5, fault::S, cplx(0, inf), 2e9)},
       "ERROR: SP1: the S-parameters of `X1' have no finite value at 2e+09 Hz\n"},
      {"noise entry infinite", {new twoport("X1", "a", "b", 0.5, fault::N, inf, 2e9)},
       "ERROR: SP1: the noise correlations of `X1' have no finite value at 2e+09 Hz\n"},
      {"noise entry NaN", {new twoport("X1", "a", "b", 0.5, fault::N, nan, 2e9)},
       "ERROR: SP1: the noise correlations of `X1' have no finite value at 2e+09 Hz\n"},
      {"a circuit reports a failure", {new twoport("X1", "a", "b", 0.5, fault::report, 0, 2e9)},
       "exception stack\n  008: `X1' has no noise at 2e+09 Hz\n"},
      // Finite parts whose cascade overflows, 1e200 * 1e200; the infinity spreads as inf * 0 to
      // the other entries, and the first one saved is named.
      {"joined S overflows",
       {new twoport("X1", "a", "m", 0.5), new twoport("X2", "m", "n", 1.0, fault::S, 1e200, 2e9),
        new twoport("X3", "n", "b", 1.0, fault::S, 1e200, 2e9)},
       "ERROR: SP1: the result `S[2,2]' has no finite value at 2e+09 Hz\n"},
      // |S21|^2 = 1e-320 is not zero (that is no transmission), but the noise factor overflows.
      {"noise factor overflows", {new twoport("X1", "a", "b", 0.5, fault::S, 1e-160, 2e9)},
       "ERROR: SP1: the noise quantity `F' has no finite value at 2e+09 Hz\n"},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.what);
    tevo::net n;
    n.insertCircuit(port("P1", 1, "a"));
    n.insertCircuit(port("P2", 2, "b"));
    for (twoport* c : r.parts) n.insertCircuit(c);
    const std::vector<std::string> before = names(n);
    tevo::dataset d;
    tevo::spsolver sp("SP1");
    sp.addProperty("Type", "lin");
    sp.addProperty("Start", 1e9);
    sp.addProperty("Stop", 3e9);
    sp.addProperty("Points", 3.0);
    sp.addProperty("Noise", "yes");
    sp.addProperty("NoiseIP", 1.0);
    sp.addProperty("NoiseOP", 2.0);
    sp.setNet(&n);
    sp.setData(&d);
    sp.setProgress(false);
    tevo_test::log_capture log;
    const bool fails = *r.message != 0;
    EXPECT_EQ(sp.solve() != 0, fails);
    EXPECT_EQ(log.error(), fails ? std::string(r.message) + failed : "");
    EXPECT_EQ(tevo::estack.top(), nullptr);
    EXPECT_EQ(names(n), before);
    // Only what was finite: the frequencies before the failing one, with all their values.
    const int saved = fails ? 1 : 3;
    ASSERT_NE(d.findDependency("frequency"), nullptr);
    EXPECT_EQ(d.findDependency("frequency")->getSize(), saved);
    for (const char* name : {"S[1,1]", "S[2,1]", "F", "Sopt", "Fmin", "Rn"}) {
      SCOPED_TRACE(name);
      tevo::vector* v = d.findVariable(name);
      ASSERT_NE(v, nullptr);
      ASSERT_EQ(v->getSize(), saved);
      for (int k = 0; k < saved; k++) EXPECT_TRUE(std::isfinite(std::abs(v->get(k)))) << k;
    }
  }
}

} // namespace
