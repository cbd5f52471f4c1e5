// The operational amplifier macro-model's definition record and equations (conventions in
// mod_amp.h).
#include "models/behavioural/mod_amp.h"

#include <cmath>

namespace tevo {

namespace {
std::array required = requiredProperties(mod_amp::parameters);
std::array optional = noProperties();

constexpr double twoPi = 6.283185307179586;
} // namespace

define_t mod_amp::cirdef = {"mod_amp", terminals, 0, 0, 1, required.data(), optional.data()};

// RO = 1 would make RO - 1, the divisor of the n4 to n2 current in calcVerilog, zero. The
// comparison is exact, so values close to 1 on either side pass.
void mod_amp::initializeModel() {
  if (RO == 1)
    cannotWork("RO = 1 Ohm leaves no series resistance beside the 1 Ohm of current sense");
}

void mod_amp::calcVerilog() {
  double A = std::pow(10, AOLDC / 20), K = std::pow(10, CMRRDC / 20);
  double Cg = 1 / (twoPi * GBP), Cp = 1 / (twoPi * FP2), Cc = 1 / (6283185.307179586 * FCM);
  // Sp and Sn share the factor 1 / (twoPi * GBP) with Cg, so V12 held at Sp charges n3 at no more
  // than Sp / Cg = PSRT: 5e5 V/s at 1 MHz makes Sp about 0.08 V. The 1e6 in Gc offsets the 1 Mohm
  // feeding 1 ohm at n10, which leaves about V8 / K there at low frequency.
  double Rh = RD / 2, Sp = PSRT / (twoPi * GBP), Sn = NSRT / (twoPi * GBP), Gc = 1e6 / K;
  real Vin7 = probeVoltage(0), Vin9 = probeVoltage(1), V78 = probeVoltage(2),
       V98 = probeVoltage(3), V79 = probeVoltage(4), V8 = probeVoltage(5), V6 = probeVoltage(6),
       V610 = probeVoltage(7), V10 = probeVoltage(8), V11 = probeVoltage(9),
       V12 = probeVoltage(10), V3 = probeVoltage(11), V5 = probeVoltage(12),
       Isense = probeVoltage(13), V4 = probeVoltage(14), V42 = probeVoltage(15),
       Vout = probeVoltage(16);

  // input offset, bias and offset currents, differential input
  current(inp, n7, Vin7);
  current(inp, n7, 0.5 * VOFF);
  current(inn, n9, Vin9);
  current(inn, n9, -0.5 * VOFF);
  current(n7, gnd, IB);
  current(n9, gnd, IB);
  current(n7, gnd, IOFF / 2);
  current(n9, gnd, -IOFF / 2);
  current(n7, n8, V78 / Rh);
  current(n9, n8, V98 / Rh);
  charge(n7, n9, CD * V79);
  // common mode with its zero
  current(n6, gnd, -Gc * V8);
  current(n6, gnd, V6);
  current(n6, n10, V610 / 1e6);
  charge(n6, n10, Cc * V610);
  current(n10, gnd, V10);
  // summing and slew limiting
  current(n11, gnd, -V10);
  current(n11, gnd, -V79);
  current(n11, gnd, V11);
  // The limits are constants, so a limited n12 stops following V11, while its value stays
  // continuous at both bounds.
  if (V11 > Sp)
    current(n12, gnd, -Sp);
  else if (V11 < -Sn)
    current(n12, gnd, Sn);
  else
    current(n12, gnd, -V11);
  current(n12, gnd, V12);
  // dominant and second pole
  current(n3, gnd, -V12);
  current(n3, gnd, V3 / A);
  charge(n3, gnd, Cg * V3);
  current(n5, gnd, -V3);
  current(n5, gnd, V5);
  charge(n5, gnd, Cp * V5);
  // output current limiting, output resistance and voltage clamps
  if (Isense >= ILMAX)
    current(n4, gnd, -V5 + CSCALE * V5 * (Isense - ILMAX));
  else if (Isense <= -ILMAX)
    current(n4, gnd, -V5 - CSCALE * V5 * (Isense + ILMAX));
  else
    current(n4, gnd, -V5);
  // The 1 ohm that turns the limited source above into a voltage: with CSCALE = 50, 0.01 A beyond
  // ILMAX cuts the V5 drive by 50 * 0.01, to half.
  current(n4, gnd, V4);
  current(n4, n2, V42 / (RO - 1));
  current(n2, out, Isense);
  // The clamp current starts from zero at the limit and reaches 1 A at 0.1 V beyond it.
  if (Vout > VLIMP)
    current(out, gnd, 10 * (Vout - VLIMP));
  else if (Vout < VLIMN)
    current(out, gnd, 10 * (Vout - VLIMN));
}

} // namespace tevo
