// The ways of handing a contribution to the frame stamp the same numbers: a dual over a probe
// set (not a prefix of the probes), a value with (probe, slope) pairs, and each of them turned
// into a dual over all probes (linear, widen), against the dual over all probes, bit for bit in every array an evaluation fills, for each form of charge, with
// and without a limited probe.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_testmodel.h"
#include "models_support.h"

namespace models_test {
namespace {

void expectSameBits(const std::vector<double>& want, const std::vector<double>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (std::size_t i = 0; i < want.size(); i++)
    EXPECT_EQ(0, std::memcmp(&want[i], &got[i], sizeof(double)))
        << "entry " << i << ": " << want[i] << " against " << got[i];
}

struct flags {
  int hb, ac, tr;
};

// One evaluation at v with the given flags; with a previous step at `from`, the limiting of
// that step is active.
std::vector<double> evaluate(int way, int form, int limit, const flags& f, const values& v,
                             const values* from) {
  auto m = make<frametest>({{"G", 1e-3}, {"G3", 2e-4}, {"C", 1e-9}, {"C3", 3e-10},
                            {"Is", 1e-12}, {"Form", form}, {"Way", way}, {"Limit", limit}});
  m->initDC();
  if (from) {
    tevo_test::setVoltages(*m, *from);
    m->restartDC();
    m->calcDC();
  }
  tevo_test::setVoltages(*m, v);
  m->hbActive = f.hb;
  m->acActive = f.ac;
  m->trActive = f.tr;
  m->calcDC();
  EXPECT_FALSE(m->evaluationFailed());
  EXPECT_EQ(from && limit, m->isLimited());
  return arrays(*m);
}

TEST(FrameContributions, NarrowDualsAndSlopesStampWhatTheFullDualDoes) {
  const values v = {1.3, -0.2, 0.55}, start = {0.1, 0.0, 0.05};
  struct row {
    const char* what;
    int limit;
    flags f;
    bool limiting;  // a previous step to limit against
  } rows[] = {
      {"harmonic balance, every array", 0, {1, 1, 1}, false},
      {"transient with companion currents", 0, {0, 1, 1}, false},
      {"a limited probe: values moved to the true voltages", 1, {0, 1, 1}, true},
  };
  for (const row& r : rows)
    for (int form = 0; form < 4; form++) {
      const values* from = r.limiting ? &start : nullptr;
      std::vector<double> full = evaluate(0, form, r.limit, r.f, v, from);
      for (int way = 1; way < 5; way++) {
        SCOPED_TRACE(std::string(r.what) + ", Form " + std::to_string(form) + ", Way " +
                     std::to_string(way));
        expectSameBits(full, evaluate(way, form, r.limit, r.f, v, from));
      }
    }
}

// The narrow and the paired forms are exact derivatives of what they stamp, as the full one.
TEST(FrameContributions, NarrowAndPairedFormsPassTheDerivativeCheck) {
  for (int way = 1; way < 4; way++) {
    SCOPED_TRACE("Way " + std::to_string(way));
    auto m = make<frametest>({{"G3", 2e-4}, {"C3", 3e-10}, {"Is", 1e-12}, {"Way", way}});
    checkDerivatives(*m, [](std::mt19937& gen) {
      return values{uniform(gen, -1, 1), uniform(gen, -1, 1), uniform(gen, -1, 1)};
    });
  }
}

} // namespace
} // namespace models_test
