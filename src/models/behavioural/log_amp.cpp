// The logarithmic amplifier's definition record and equations (conventions in log_amp.h).
#include "models/behavioural/log_amp.h"

#include <cmath>

namespace tevo {

namespace {
std::array required = requiredProperties(log_amp::parameters);
std::array optional = temperatureProperty();

constexpr double ln10 = 2.302585092994046;
} // namespace

define_t log_amp::cirdef = {"log_amp", terminals, 0, 0, 1, required.data(), optional.data()};

void log_amp::calcVerilog() {
  real Vin = probeVoltage(0), Vref = probeVoltage(1), V3 = probeVoltage(2), V4 = probeVoltage(3),
       Vout = probeVoltage(4);
  double Rin = Rinp + 1e-6, Cf = 1 / (2 * pi * Fc);
  // The two 273.15 offsets cancel, so dT is a plain Celsius difference: 36.85 against a Tnom of
  // 26.85 gives 10, and the default Vosouttc of 8e-05 then adds 0.0008 V.
  double dT = (presentTemperature() + 273.15) - (273.15 + Tnom);
  double N_T = N + Ntc * dT, Vos_T = Vosout + Vosouttc * dT, Dk_T = Dk + Dktc * dT;
  double Ib1_T = Ib1 + Ib1tc * dT, Ibr_T = Ibr + Ibrtc * dT;

  real Vr = Vref + 1e-20, Vlog = 0.0;
  if (Vin >= Vr) {
    real x = Vin / Rin - Ib1_T, y = Vr / Rin - Ibr_T;
    double G = Kv * (1 + Dk_T / 100);
    real ratio = x / y;
    // chain is given the ratio, its decimal logarithm and the slope 1 / (ratio * ln10), so the
    // derivatives follow the value: a ratio of 10 gives 1 and about 0.0434.
    Vlog = G * autodiff::chain(ratio, std::log10(ratio.value), 1 / ratio.value / ln10) +
           2 * Kv * (N_T / 100) * M + Vos_T;
  }
  current(0, gnd, Vin / Rin);
  current(1, gnd, Vref / Rin);
  // Together with the 1 S term on the next line, this source balances n3 at V3 = Vlog.
  current(3, gnd, -Vlog);
  current(3, gnd, V3);
  current(4, gnd, -V3);
  current(4, gnd, V4);
  charge(4, gnd, Cf * V4);
  current(2, gnd, -V4 / Ro);
  current(2, gnd, Vout / Ro);
}

} // namespace tevo
