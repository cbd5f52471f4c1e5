// The finite-difference harness on the EKV 2.6 model: every Jacobian it stamps (DC, harmonic
// balance, transient charges) against differences of its own currents and charges at random
// bias points, every node off ground, at both levels and both channel types and in both modes
// of the interchange. Bias points stay clear of the places where a current or charge jumps or
// kinks: VD = VS, VG' = 0, the diode limits -5 N Vt and Fc Vj, and Vib = 0 at level 2.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "models/ekv/EKV26MOS.h"
#include "models_support.h"

namespace models_test {
namespace {

using tevo::EKV26MOS;

bool clear(double x, std::initializer_list<double> cuts, double margin = 0.02) {
  for (double c : cuts)
    if (std::fabs(x - c) < margin) return false;
  return true;
}

// Vib of level 2 at the type-signed effective voltages.
double vib(const EKV26MOS& m, double VS, double VD, double VG) {
  EKV26MOS::channelReal s(VS), d(VD), g(VG);
  EKV26MOS::channel c = m.evaluateChannel(s, d, g, 8.617343326041431e-05 * 300);
  return VD - VS - 2 * m.Ibn * c.VDSS.value;
}

drawer ekvBias(const EKV26MOS& m) {
  return [&m](std::mt19937& gen) {
    double t = m.type, Vs, Vd, Vg;
    do {
      Vs = uniform(gen, -0.3, 0.8);
      Vd = uniform(gen, -0.3, 1.8);
      Vg = uniform(gen, 0.2, 2.5);
    } while (!clear(Vd - Vs, {0}, 0.05) || !clear(-Vs, {-m.FIVE_NVT, m.FC_VJ}) ||
             !clear(-Vd, {-m.FIVE_NVT, m.FC_VJ}) ||
             (m.level2() && !clear(vib(m, std::min(Vs, Vd), std::max(Vs, Vd), Vg), {0})));
    values v(6);
    v[EKV26MOS::bulk] = uniform(gen, -2, 2);
    v[EKV26MOS::Source_int] = v[EKV26MOS::bulk] + t * Vs;
    v[EKV26MOS::Drain_int] = v[EKV26MOS::bulk] + t * Vd;
    v[EKV26MOS::gate] = v[EKV26MOS::bulk] + t * Vg;
    v[EKV26MOS::drain] = v[EKV26MOS::Drain_int] + uniform(gen, -0.5, 0.5);
    v[EKV26MOS::source] = v[EKV26MOS::Source_int] + uniform(gen, -0.5, 0.5);
    return v;
  };
}

TEST(EkvJacobians, BothLevelsAndTypes) {
  for (double level : {1.0, 2.0})
    for (bool p : {false, true}) {
      std::vector<prop> given = {{"LEVEL", level}, {"Rdc", 15}, {"Rsc", 40}, {"Xpart", 0.3},
                                 {"Cgdo", 2e-10}, {"Temp", 50}};
      if (p) given.push_back({"pmos", 1});
      SCOPED_TRACE("level " + std::to_string((int)level) + (p ? ", p-channel" : ", n-channel"));
      auto m = make<EKV26MOS>(given);
      m->initDC();
      checkDerivatives(*m, ekvBias(*m), 30);
    }
}

} // namespace
} // namespace models_test
