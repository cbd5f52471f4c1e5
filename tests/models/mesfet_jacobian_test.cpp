// The finite-difference harness on the MESFET: every Jacobian it stamps (DC, harmonic balance,
// transient charges) against differences of its own currents and charges at random bias points,
// every node off ground, over every value of every selector (LEVEL, ILEVELS, ILEVELD, QLEVELS,
// QLEVELD, QLEVELDS), at the nominal and at a raised temperature, with breakdown in reach. Bias
// points stay clear of the places where a current or charge jumps or kinks: the threshold, Vds
// = 0, the LEVEL 5 slope clamp, the junction branch points (-5 N Vt, Vbi, -Bv), Fc Vbi, and Vnew
// = Vmax of QLEVELS 3.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/mesfet/MESFET.h"
#include "models_support.h"

namespace models_test {
namespace {

bool clear(double x, std::initializer_list<double> cuts, double margin = 0.02) {
  for (double c : cuts)
    if (std::fabs(x - c) < margin) return false;
  return true;
}

// Vnew of the QLEVELS 3 charge, to keep the bias points off its switch at Vmax.
double vnew(const tevo::MESFET& m, double Vgsc, double Vgd) {
  double d = Vgsc - Vgd;
  double Veff1 = 0.5 * (Vgsc + Vgd + std::sqrt(d * d + m.Vdelta1 * m.Vdelta1));
  double e = Veff1 - m.Vto;
  return 0.5 * (Veff1 + m.sc.Vto_T + std::sqrt(e * e + m.Vdelta2 * m.Vdelta2));
}

// drain, gate, source, n1, n2, n3, n4 for junction voltages V(n2, n4) and V(n2, n3) drawn in
// [-4, 1.2] and down to just below -Bv, the charge voltage V(n2, n1) in [-4, 1.2].
drawer mesfetBias(const tevo::MESFET& m) {
  return [&m](std::mt19937& gen) {
    const tevo::MESFET::scaled& s = m.sc;
    double NVt = m.N * s.Vt, FcVbi = m.Fc * m.Vbi, low = std::max(-m.Bv - 1, -10.0);
    double Vgs, Vgd, Vgsc, Vds;
    do {
      Vgs = uniform(gen, -4, 1.2);
      Vgd = uniform(gen, low, 1.2);
      Vgsc = uniform(gen, -4, 1.2);
      Vds = Vgs - Vgd;
    } while (!clear(Vgs, {-5 * NVt, m.Vbi, -m.Bv, s.Vto_T}) ||
             !clear(Vgd, {-5 * NVt, m.Vbi, -m.Bv, FcVbi}) || !clear(Vgsc, {FcVbi}) ||
             !clear(Vds, {0, 3 / m.Alpha, (1 - m.Ng) / m.Nd}) ||
             !clear(vnew(m, Vgsc, Vgd), {m.VmaxLimited}));
    values v(7);
    v[tevo::MESFET::n4] = uniform(gen, -3, 3);
    v[tevo::MESFET::n2] = v[tevo::MESFET::n4] + Vgs;
    v[tevo::MESFET::n3] = v[tevo::MESFET::n2] - Vgd;
    v[tevo::MESFET::n1] = v[tevo::MESFET::n2] - Vgsc;
    v[tevo::MESFET::gate] = v[tevo::MESFET::n2] + uniform(gen, -0.5, 0.5);
    v[tevo::MESFET::drain] = v[tevo::MESFET::n3] + uniform(gen, -0.5, 0.5);
    v[tevo::MESFET::source] = v[tevo::MESFET::n4] + uniform(gen, -0.5, 0.5);
    return v;
  };
}

TEST(MesfetJacobians, EverySelector) {
  for (int i = 0; i < 5; i++)
    for (double temp : {26.85, 80.0}) {
      std::vector<prop> given = {{"LEVEL", i + 1},         {"ILEVELS", i},
                                 {"ILEVELD", (i + 2) % 5}, {"QLEVELS", i % 4},
                                 {"QLEVELD", (i + 1) % 4}, {"QLEVELDS", (i + 3) % 4},
                                 {"Temp", temp},           {"Area", 1 + i % 2},
                                 {"Bv", i % 2 ? 5.0 : 60.0}};
      SCOPED_TRACE("row " + std::to_string(i) + " at " + std::to_string(temp) + " Celsius");
      auto m = make<tevo::MESFET>(given);
      m->initDC();
      checkDerivatives(*m, mesfetBias(*m), 25);
    }
}

// The remaining pairs of junction level with charge form: each level of both junctions with
// QLEVELS and QLEVELD 3, whose charges couple V(n2, n1) and V(n2, n3).
TEST(MesfetJacobians, JunctionLevelsWithTheSmoothedCharges) {
  for (int level = 0; level < 5; level++) {
    SCOPED_TRACE("junction level " + std::to_string(level));
    auto m = make<tevo::MESFET>({{"LEVEL", 3}, {"ILEVELS", level}, {"ILEVELD", level},
                                 {"QLEVELS", 3}, {"QLEVELD", 3}, {"QLEVELDS", 2}, {"Bv", 5}});
    m->initDC();
    checkDerivatives(*m, mesfetBias(*m), 15);
  }
}

} // namespace
} // namespace models_test
