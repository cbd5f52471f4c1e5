// The logarithmic amplifier, netlist type "log_amp": two current inputs and a voltage output that
// is a scaled decimal logarithm of the ratio of the two input currents.
//
// Terminals: 0 the signal input, 1 the reference input, 2 the output. Each input is Rinp (plus
// 1 micro-ohm) to ground, so the current driven into it sets its voltage. With Ib1 and Ibr
// subtracted, and while V(0) is at least V(1) + 1e-20,
//   Vlog = Kv (1 + Dk / 100) log10(x / y) + 2 Kv (N / 100) M + Vosout,
//   x = V(0) / Rin - Ib1,  y = (V(1) + 1e-20) / Rin - Ibr;
// below that Vlog is 0, offsets included. Dk, N, Vosout, Ib1 and Ibr drift linearly with Temp -
// Tnom (their coefficients ...tc per kelvin). Internal node n3 holds Vlog through 1 ohm; n4
// follows it through 1 ohm with 1 / (2 pi Fc) farads to ground (a single pole at Fc); the output
// is V(n4) behind Ro. A ratio x / y that is not positive has no logarithm: the analysis does not
// converge. Temperatures in degrees Celsius, read at every evaluation. No noise.
#ifndef TEVO_MODELS_LOG_AMP_H
#define TEVO_MODELS_LOG_AMP_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class log_amp : public model<log_amp> {
public:
  static constexpr int terminals = 3;
  static constexpr std::array internals = {"n3", "n4"};
  // V(in), V(ref), V(n3), V(n4), V(out)
  static constexpr std::array probes = {probe{0, gnd}, probe{1, gnd}, probe{3, gnd},
                                        probe{4, gnd}, probe{2, gnd}};
  static constexpr std::array charges = {branch{4, gnd}};
  using real = dual<probes.size()>;

  double Kv = 0, Dk = 0, Ib1 = 0, Ibr = 0, M = 0, N = 0, Vosout = 0, Rinp = 0, Fc = 0, Ro = 0,
         Ntc = 0, Vosouttc = 0, Dktc = 0, Ib1tc = 0, Ibrtc = 0, Tnom = 0;
  static constexpr parameter<log_amp> parameters[] = {
      realParameter("Kv", &log_amp::Kv, 1, unbounded, "V"),
      realParameter("Dk", &log_amp::Dk, 0.3, closed(-100, 100), "%"),
      realParameter("Ib1", &log_amp::Ib1, 5e-12, unbounded, "A"),
      realParameter("Ibr", &log_amp::Ibr, 5e-12, unbounded, "A"),
      realParameter("M", &log_amp::M, 5, atLeast(1), ""),
      realParameter("N", &log_amp::N, 0.1, closed(0, 100), "%"),
      realParameter("Vosout", &log_amp::Vosout, 0.003, unbounded, "V"),
      realParameter("Rinp", &log_amp::Rinp, 1e6, atLeast(1), "Ohm"),
      realParameter("Fc", &log_amp::Fc, 1000, atLeast(1), "Hz"),
      realParameter("Ro", &log_amp::Ro, 0.001, atLeast(0.001), "Ohm"),
      realParameter("Ntc", &log_amp::Ntc, 0.002, closed(-100, 100), "%/K"),
      realParameter("Vosouttc", &log_amp::Vosouttc, 8e-05, unbounded, "V/K"),
      realParameter("Dktc", &log_amp::Dktc, 0.03, closed(-100, 100), "%/K"),
      realParameter("Ib1tc", &log_amp::Ib1tc, 5e-13, unbounded, "A/K"),
      realParameter("Ibrtc", &log_amp::Ibrtc, 5e-13, unbounded, "A/K"),
      realParameter("Tnom", &log_amp::Tnom, 26.85, atLeast(-273), "Celsius"),
  };
  static define_t cirdef;

  void calcVerilog() override;
};

} // namespace tevo

#endif
