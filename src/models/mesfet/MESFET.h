// The MESFET, netlist type "MESFET": a metal-semiconductor FET with five drain-current models
// (LEVEL 1 to 5), five gate-junction models per junction (ILEVELS, ILEVELD 0 to 4), selectable
// gate-source, gate-drain and drain-source charges (QLEVELS, QLEVELD, QLEVELDS 0 to 3), series
// resistances, an input resistance in series with the gate-source charge, and noise.
//
// Terminals: 0 drain, 1 gate, 2 source. Internal nodes: n1 between the gate-source charge and
// the input resistance Rin / Area, n2 the inner gate (behind Rg_T), n3 the inner drain (behind
// Rd_T / Area), n4 the inner source (behind Rs_T / Area). The drain current Ids flows from n3 to
// n4 and is controlled by Vgs = V(n2, n4) and Vds = V(n3, n4), never with drain and source
// exchanged; the junction currents flow from n2 to n4 and to n3; the charges sit on (n2, n1),
// (n2, n3) and (n3, n4).
//
// Temperatures in degrees Celsius: Tnom for the parameters, the optional Temp for the device,
// read at every evaluation. The scaled values carry the suffix _T; some equations take the
// parameters as loaded on purpose (Alpha in LEVEL 1 to 4, Is in junction level 1, Vbi in the
// Fc Vbi switches, Vto under the root of QLEVELS 3), and junction level 3 of the gate-drain
// junction takes Area Is_T, Area squared.
//
// Noise: thermal noise of the three series resistances, each matching its conductance; channel
// thermal noise with the transconductance expression of each LEVEL, taken as 0 at and below
// threshold and of the magnitude of that transconductance, its linear-region factor no less than
// the saturated one; flicker noise Kf |Ids|^Af / f.
//
// Newton steps of DC and transient analyses limit V(n2, n4) and V(n2, n3) as pn junction
// voltages (the frame's limiting) where their junction is exponential (levels 3 and 4); every
// contribution is then the tangent at the true voltages. Settings the equations cannot take
// fail the analysis when the device is set up: M = 1 or Fc of 1 or more with a depletion charge
// (selector 2), a limited Vmax not below Vbi or above Vbi_T with QLEVELS 3, a temperature of
// 0 K, and a series resistance that its temperature coefficient makes zero or negative.
#ifndef TEVO_MODELS_MESFET_H
#define TEVO_MODELS_MESFET_H

#include <array>
#include <limits>

#include "models/frame/model.h"

namespace tevo {

class MESFET : public model<MESFET> {
public:
  static constexpr int terminals = 3;
  static constexpr std::array internals = {"n1", "n2", "n3", "n4"};
  enum node { drain, gate, source, n1, n2, n3, n4 };
  // Vgs, Vds, Vgd, Vgsc = V(n2, n1), then the linear branches: the input resistance and the
  // gate, drain and source resistances
  static constexpr std::array probes = {probe{n2, n4},   probe{n3, n4},   probe{n2, n3},
                                        probe{n2, n1},   probe{n1, n4},   probe{gate, n2},
                                        probe{drain, n3}, probe{n4, source}};
  enum probeindex { pVgs, pVds, pVgd, pVgsc, pVin, pVg, pVd, pVs };
  // the gate junctions, limited where their level is 3 or 4
  static constexpr std::array limited = {int(pVgs), int(pVgd)};
  static constexpr std::array charges = {branch{n3, n4}, branch{n2, n1}, branch{n2, n3}};
  static constexpr std::array noise = {
      noisesource{flicker, n3, n4}, noisesource{white, n4, source},
      noisesource{white, drain, n3}, noisesource{white, gate, n2}, noisesource{white, n3, n4}};
  using real = dual<probes.size()>;

  int LEVEL = 0;
  double Vto = 0, Beta = 0, Alpha = 0, Lambda = 0, B = 0, Qp = 0, Delta = 0, Vmax = 0,
         Vdelta1 = 0, Vdelta2 = 0, Gamma = 0, Nsc = 0, Is = 0, N = 0, Vbi = 0, Bv = 0, Xti = 0,
         Fc = 0, Tau = 0, Rin = 0, Area = 0, Eg = 0, M = 0, Cgd = 0, Cgs = 0, Cds = 0,
         Betatc = 0, Alphatc = 0, Gammatc = 0, Ng = 0, Nd = 0;
  int ILEVELS = 0, ILEVELD = 0, QLEVELS = 0, QLEVELD = 0, QLEVELDS = 0;
  double Vtotc = 0, Rg = 0, Rd = 0, Rs = 0, Rgtc = 0, Rdtc = 0, Rstc = 0, Ibv = 0, Rf = 0,
         R1 = 0, Af = 0, Kf = 0, Gdsnoi = 0, Tnom = 0;
  static constexpr parameter<MESFET> parameters[] = {
      integerParameter("LEVEL", &MESFET::LEVEL, 1, closed(1, 5), ""),
      realParameter("Vto", &MESFET::Vto, -1.8, unbounded, "V"),
      realParameter("Beta", &MESFET::Beta, 0.003, atLeast(1e-09), "A/V^2"),
      realParameter("Alpha", &MESFET::Alpha, 2.25, atLeast(1e-09), "1/V"),
      realParameter("Lambda", &MESFET::Lambda, 0.05, atLeast(1e-09), "1/V"),
      realParameter("B", &MESFET::B, 0.3, atLeast(1e-09), "1/V"),
      realParameter("Qp", &MESFET::Qp, 2.1, atLeast(1e-09), ""),
      realParameter("Delta", &MESFET::Delta, 0.1, atLeast(1e-09), "1/W"),
      realParameter("Vmax", &MESFET::Vmax, 0.5, atLeast(1e-09), "V"),
      realParameter("Vdelta1", &MESFET::Vdelta1, 0.3, atLeast(1e-09), "V"),
      realParameter("Vdelta2", &MESFET::Vdelta2, 0.2, atLeast(1e-09), "V"),
      realParameter("Gamma", &MESFET::Gamma, 0.015, atLeast(1e-09), ""),
      realParameter("Nsc", &MESFET::Nsc, 1.0, atLeast(1e-09), ""),
      realParameter("Is", &MESFET::Is, 1e-14, atLeast(1e-20), "A"),
      realParameter("N", &MESFET::N, 1.0, atLeast(1e-09), ""),
      realParameter("Vbi", &MESFET::Vbi, 1.0, atLeast(1e-09), "V"),
      realParameter("Bv", &MESFET::Bv, 60.0, unbounded, "V"),
      realParameter("Xti", &MESFET::Xti, 3.0, atLeast(1e-09), ""),
      realParameter("Fc", &MESFET::Fc, 0.5, atLeast(1e-06), ""),
      realParameter("Tau", &MESFET::Tau, 1e-09, atLeast(1e-20), "s"),
      realParameter("Rin", &MESFET::Rin, 0.001, atLeast(1e-20), "Ohm"),
      realParameter("Area", &MESFET::Area, 1.0, atLeast(1), ""),
      realParameter("Eg", &MESFET::Eg, 1.11, atLeast(1e-06), "eV"),
      realParameter("M", &MESFET::M, 0.5, atLeast(1e-09), ""),
      realParameter("Cgd", &MESFET::Cgd, 2e-13, atLeast(0), "F"),
      realParameter("Cgs", &MESFET::Cgs, 1e-12, atLeast(0), "F"),
      realParameter("Cds", &MESFET::Cds, 1e-12, atLeast(0), "F"),
      realParameter("Betatc", &MESFET::Betatc, 0.0, unbounded, "1/K"),
      realParameter("Alphatc", &MESFET::Alphatc, 0.0, unbounded, "1/K"),
      realParameter("Gammatc", &MESFET::Gammatc, 0.0, unbounded, "1/K"),
      realParameter("Ng", &MESFET::Ng, 2.65, atLeast(1), ""),
      realParameter("Nd", &MESFET::Nd, -0.19, unbounded, "1/V"),
      integerParameter("ILEVELS", &MESFET::ILEVELS, 3, closed(0, 4), ""),
      integerParameter("ILEVELD", &MESFET::ILEVELD, 3, closed(0, 4), ""),
      integerParameter("QLEVELS", &MESFET::QLEVELS, 2, closed(0, 3), ""),
      integerParameter("QLEVELD", &MESFET::QLEVELD, 2, closed(0, 3), ""),
      integerParameter("QLEVELDS", &MESFET::QLEVELDS, 2, closed(0, 3), ""),
      realParameter("Vtotc", &MESFET::Vtotc, 0.0, unbounded, "V/K"),
      realParameter("Rg", &MESFET::Rg, 5.1, atLeast(1e-09), "Ohm"),
      realParameter("Rd", &MESFET::Rd, 1.3, atLeast(1e-09), "Ohm"),
      realParameter("Rs", &MESFET::Rs, 1.3, atLeast(1e-09), "Ohm"),
      realParameter("Rgtc", &MESFET::Rgtc, 0.0, unbounded, "1/K"),
      realParameter("Rdtc", &MESFET::Rdtc, 0.0, unbounded, "1/K"),
      realParameter("Rstc", &MESFET::Rstc, 0.0, unbounded, "1/K"),
      realParameter("Ibv", &MESFET::Ibv, 0.001, atLeast(1e-25), "A"),
      realParameter("Rf", &MESFET::Rf, 10.0, atLeast(1e-09), "Ohm"),
      realParameter("R1", &MESFET::R1, 10.0, atLeast(1e-09), "Ohm"),
      realParameter("Af", &MESFET::Af, 1.0, atLeast(0), ""),
      realParameter("Kf", &MESFET::Kf, 0.0, atLeast(0), ""),
      realParameter("Gdsnoi", &MESFET::Gdsnoi, 1.0, atLeast(0), ""),
      realParameter("Tnom", &MESFET::Tnom, 26.85, atLeast(-273), "Celsius"),
  };
  static define_t cirdef;

  // The values scaled to a device temperature (none depends on a node voltage).
  struct scaled {
    // the device temperature they were scaled to, degrees Celsius (none yet: NaN)
    double Temp = std::numeric_limits<double>::quiet_NaN();
    double T = 0, dT = 0, tRatio = 0, tRatio15 = 0, Rg_T = 0, Rd_T = 0, Rs_T = 0, Beta_T = 0,
           Vt = 0, Eg_nom = 0, Eg_T = 0, F1 = 0, F2 = 0, F3 = 0, Vbi_T = 0, Is_T = 0, Cgs_T = 0,
           Cgd_T = 0, Vto_T = 0, Gamma_T = 0, Alpha_T = 0;
    // the critical voltages of the gate-source and gate-drain junctions' limiting
    double VgsCrit = 0, VgdCrit = 0;
  };
  scaled scale(double Temp) const;

  // derived in initializeModel: Vmax limited to Fc Vbi
  double VmaxLimited = 0;
  // the scaled values of the latest evaluation
  scaled sc;

  void initializeModel() override;
  void calcVerilog() override;

  // The pieces of the equations at given probe values, with the scaled values s.
  real drainCurrent(const real& Vgs, const real& Vds, const scaled& s) const;
  // the junction current of `level` from n2 at the voltage V; IsX the saturation current of the
  // forward branch of level 3
  real junctionCurrent(int level, const real& V, double IsX, const scaled& s) const;
  real gateSourceCharge(const real& Vgsc, const real& Vgd, const scaled& s) const;
  real gateDrainCharge(const real& Vgd, const real& Vgsc, const scaled& s) const;
  real drainSourceCharge(const real& Vds, const real& Ids) const;
  // the channel's thermal noise density in A^2/Hz
  double channelNoise(double Vgs, double Vds, const scaled& s) const;

private:
  real depletionCharge(const real& V, double C_T, const scaled& s) const;
};

} // namespace tevo

#endif
