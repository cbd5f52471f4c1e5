// One instance evaluated again and again: each evaluation's arrays are those of a fresh instance
// evaluated once in the same state, bit for bit, whatever the states of the evaluations before
// it (harmonic balance, transient, DC) and the capacitances they wrote; and the transient stamps
// the frame adds into the circuit's Y and I are the circuit's own companion stamps of its charges
// and capacitances.
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "analyses/transient.h"
#include "frame_testmodel.h"
#include "models_support.h"

namespace models_test {
namespace {

struct flags {
  int hb, ac, tr;
};

void expectSameBits(const std::vector<double>& want, const std::vector<double>& got,
                    const char* what) {
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); i++)
    EXPECT_EQ(0, std::memcmp(&want[i], &got[i], sizeof(double)))
        << what << ", entry " << i << ": " << want[i] << " against " << got[i];
}

std::unique_ptr<frametest> instance(int form, int way) {
  // C = 0: where u is 0 the charge has no derivative and stamps no capacitance
  auto m = make<frametest>({{"G", 1e-3}, {"G3", 2e-4}, {"C", 0}, {"C3", 3e-10},
                            {"Form", form}, {"Way", way}});
  m->initDC();
  return m;
}

void evaluate(frametest& m, const flags& f, const values& v) {
  tevo_test::setVoltages(m, v);
  m.hbActive = f.hb;
  m.acActive = f.ac;
  m.trActive = f.tr;
  m.calcDC();
  ASSERT_FALSE(m.evaluationFailed());
}

TEST(FrameEvaluations, EachStartsFromWhatAFreshInstanceHolds) {
  const flags hb{1, 1, 0}, tr{0, 1, 1}, dc{0, 0, 0};
  // voltages of a, b and i: u = V(i, b) and V(i) both 0 at the zero point of forms 0, 1 and 3,
  // V(i) alone at that of form 2
  const values some = {1.3, -0.2, 0.55}, other = {0.7, 0.4, -0.3};
  const values zeroPair = {0.8, 0.25, 0.25}, zeroNode = {0.8, 0.25, 0.0};
  struct step {
    flags f;
    const values* v;
    bool atZero;  // at the form's zero point instead
  } steps[] = {{hb, &some, false}, {tr, &other, false}, {tr, nullptr, true},
               {hb, nullptr, true}, {tr, &some, false}, {dc, &other, false},
               {tr, &other, false}, {hb, &some, false}, {dc, &some, false}};
  for (int form = 0; form < 4; form++)
    for (int way : {0, 1, 2}) {
      auto m = instance(form, way);
      for (const step& s : steps) {
        const values& v = s.atZero ? (form == 2 ? zeroNode : zeroPair) : *s.v;
        evaluate(*m, s.f, v);
        // the transient arrays read the thread's last evaluation: taken before the next one
        const std::vector<double> held = arrays(*m);
        auto fresh = instance(form, way);
        evaluate(*fresh, s.f, v);
        SCOPED_TRACE(testing::Message() << "form " << form << ", way " << way << ", flags "
                                        << s.f.hb << s.f.ac << s.f.tr);
        expectSameBits(arrays(*fresh), held, "arrays");
        expectSameBits(arrays(*fresh), arrays(*m), "arrays kept after another evaluation");
      }
    }
}

// A trapezoidal step of the given coefficients on states filled apart (state s at 1e-12 (s + 1)
// at every position), at the voltages v.
void prepareTransient(tevo::modelframe& m, double* coefficients, const values& v) {
  m.initTR();
  m.initStates();
  tevo::transient::setIntegrationMethod(&m, tevo::transient::INTEGRATOR_TRAPEZOIDAL);
  m.setCoefficients(coefficients);
  for (int s = 0; s < m.getStates(); s++) m.fillState(s, 1e-12 * (s + 1));
  tevo_test::setVoltages(m, v);
}

// Y and I of a transient evaluation, against the DC stamp of the same evaluation followed by the
// circuit's companion stamps of every non-zero branch charge and capacitance, in the order of
// the shape's lists, on an instance with the same states.
// Also after a transient evaluation at the form's zero point, where form 4 writes its
// capacitance by V(i) alone: the one by V(b) that appears at the next evaluation is stamped too.
TEST(FrameEvaluations, TransientStampsAreTheCircuitsCompanionStamps) {
  const values v = {1.3, -0.2, 0.55};
  const values zeroPair = {0.8, 0.25, 0.25}, zeroNode = {0.8, 0.25, 0.0};
  for (int form = 0; form < 5; form++)
    for (bool grown : {false, true}) {
      SCOPED_TRACE(testing::Message() << "form " << form
                                      << (grown ? ", after the zero point" : ""));
      double coefficients[] = {2.0e9, -1.0, 0.0, 0.0};
      auto stamped = make<frametest>({{"C", 1e-9}, {"C3", 3e-10}, {"Form", form}});
      auto reference = make<frametest>({{"C", 1e-9}, {"C3", 3e-10}, {"Form", form}});
      prepareTransient(*stamped, coefficients, v);
      prepareTransient(*reference, coefficients, v);
      if (grown) {
        // its present states are written again below; those before it stay the filled ones
        tevo_test::setVoltages(*stamped, form == 2 ? zeroNode : zeroPair);
        stamped->calcTR(0);
        tevo_test::setVoltages(*stamped, v);
      }
      stamped->calcTR(0);
      ASSERT_FALSE(stamped->evaluationFailed());

      frametest& r = *reference;
      r.trActive = 1;
      r.calcDC();
      const int n = r.getSize();
      const tevo::modelframe::shape& layout = r.modelShape();
      for (const auto& c : layout.chargeEntries) {
        double q = r.branchCharge[c.a][c.b];
        if (q == 0.0) continue;
        if (c.a != c.b)
          r.transientCapacitanceQ(c.state, c.a, c.b, q);
        else
          r.transientCapacitanceQ(c.state, c.a, q);
      }
      auto V = [&r](int x) { return r.getV(x).real(); };
      for (const auto& e : layout.capacitances) {
        double c = r.branchCapacitance[e.index];
        if (c == 0.0) continue;
        switch (e.loop) {
        case 3: r.transientCapacitanceC(e.i, e.j, e.k, e.l, c, V(e.k) - V(e.l)); break;
        case 4: r.transientCapacitanceC2Q(e.i, e.j, e.k, c, V(e.k)); break;
        case 5: r.transientCapacitanceC2V(e.i, e.k, e.l, c, V(e.k) - V(e.l)); break;
        default: r.transientCapacitanceC(e.i, e.k, c, V(e.k)); break;
        }
      }
      std::vector<double> want, got;
      for (int i = 0; i < n; i++) {
        for (const frametest* m : {&r, stamped.get()}) {
          std::vector<double>& out = m == &r ? want : got;
          out.push_back(m->getI(i).real());
          out.push_back(m->getI(i).imag());
          for (int j = 0; j < n; j++) {
            out.push_back(m->getY(i, j).real());
            out.push_back(m->getY(i, j).imag());
          }
        }
      }
      expectSameBits(want, got, "Y and I");
      for (int s = 0; s < r.getStates(); s++)
        EXPECT_EQ(r.getState(s), stamped->getState(s)) << "state " << s;
    }
}

// Two nonlinear capacitors with a conductance beside each, on the terminal pairs (a, b) and
// (c, d). With "Couple" 1 it declares the two pairs, which leave out half of the places: it then
// keeps those alone, and Y the same.
class pairtest : public tevo::model<pairtest> {
public:
  static constexpr int terminals = 4;
  static constexpr std::array probes = {probe{0, 1}, probe{2, 3}};
  static constexpr std::array charges = {branch{0, 1}, branch{2, 3}};
  using real = dual<probes.size()>;

  double C = 0;
  int Couple = 0;
  static constexpr tevo::parameter<pairtest> parameters[] = {
      tevo::realParameter("C", &pairtest::C, 1e-9, tevo::unbounded, "F"),
      tevo::integerParameter("Couple", &pairtest::Couple, 0, tevo::closed(0, 1), ""),
  };
  static define_t cirdef;

  void initializeModel() override {
    if (!Couple) return;
    couple({0, 1});
    couple({2, 3});
  }
  void calcVerilog() override {
    real u = probeVoltage(0), w = probeVoltage(1);
    current(0, 1, 1e-3 * u);
    current(2, 3, 2e-3 * w * w);
    charge(0, 1, C * u * u * u);
    charge(2, 3, 2 * C * w + C * w * w);
  }
};

std::array pairRequired = tevo::requiredProperties(pairtest::parameters);
std::array pairOptional = tevo::noProperties();
define_t pairtest::cirdef = {"PairTest", terminals, 0, 0, 1, pairRequired.data(),
                             pairOptional.data()};

// The transient stamps of an instance that keeps its coupled places alone are those of one that
// keeps every place, entry by entry and bit for bit, with the same states after them.
TEST(FrameEvaluations, TransientStampsOnTheCoupledPlacesAlone) {
  const values v = {1.3, -0.2, 0.45, 0.9};
  double coefficients[] = {2.0e9, -1.0, 0.0, 0.0};
  auto stamped = [&](int couple) {
    auto m = make<pairtest>({{"Couple", couple}});
    prepareTransient(*m, coefficients, v);
    m->calcTR(0);
    EXPECT_FALSE(m->evaluationFailed());
    return m;
  };
  auto every = stamped(0), coupled = stamped(1);
  ASSERT_EQ(16u, every->entriesOfY());
  ASSERT_EQ(8u, coupled->entriesOfY());
  std::vector<double> want, got;
  for (int i = 0; i < 4; i++)
    for (const pairtest* m : {every.get(), coupled.get()}) {
      std::vector<double>& out = m == every.get() ? want : got;
      out.push_back(m->getI(i).real());
      for (int j = 0; j < 4; j++) out.push_back(m->getY(i, j).real());
    }
  // the capacitances stamp: the entries differ from the static Jacobian's
  EXPECT_NE(every->staticJacobian[0][0], want[1]);
  EXPECT_NE(every->staticJacobian[2][2], want[2 * 5 + 3]);
  expectSameBits(want, got, "Y and I");
  for (int s = 0; s < every->getStates(); s++)
    EXPECT_EQ(every->getState(s), coupled->getState(s)) << "state " << s;
}

} // namespace
} // namespace models_test
