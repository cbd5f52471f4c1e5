// The n-channel IGBT, netlist type "nigbt": a MOSFET that feeds the base of a wide-base pnp
// bipolar section, with avalanche multiplication and the gate and depletion charges.
//
// Terminals: 0 the collector C, 1 the gate G, 2 the emitter E. Internal nodes: e, the emitter of
// the bipolar section, behind the conductivity-modulated base resistance from C; b, its base and
// the MOSFET drain (the channel runs from b to E, the bipolar collector is E). Four more nodes
// carry model quantities as their voltages, each held by an equation of its own: var_Ql the
// stored base charge Ql in units of the background charge of the whole base, q Area Wb Nb;
// var_Mucinv the carrier-carrier scattering term added to 1 / Mun and 1 / Mup; var_Nsat the
// mobile-carrier density added to Nb, in units of Nb; var_dVecdt the time derivative of V(e, E)
// in volts per nanosecond (0 in DC). The units keep the Newton steps of these nodes measured at
// the scale of a voltage. Leakages of 1e-12 S lie across G-E, b-G, b-E, e-E and e-b. Temp and
// Tnom in degrees Celsius; Temp is read when the model is set up. No noise.
//
// The stored charge: while an undepleted base is left (W > 0), Ql is the charge at which the
// junction relation (depletion form below 0, the smaller of it and the injection form up to
// Qbi, the injection form above) gives the inner emitter-base voltage V(e, b); across the
// voltages the relation skips at Qbi the charge rises from Qbi by Qbi per volt until the
// injection form takes over. A base depleted through (W = 0) stores nothing, Ql = 0, and
// has no resistance left: C and e are one node. The thermal generation current comes from a
// base-collector depletion region no wider than the base.
//
// Avalanche multiplication acts only on a reverse-biased base-collector junction, V(b, E) > 0.
// Newton steps limit V(G, E) and V(b, E) as a FET's and V(e, b) as a pn junction's. In
// transient analyses take Gear or Euler integration (the trapezoidal rule rings on the
// derivative node var_dVecdt) and no first step much below 0.1 us (the rounding of the large
// gate charges over a shorter step exceeds the current tolerance). Tau, Mun, Mup or Nb of 0
// and a Tnom or Temp of 0 K leave the formulas without values and fail the analysis.
#ifndef TEVO_MODELS_NIGBT_H
#define TEVO_MODELS_NIGBT_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class nigbt : public model<nigbt> {
public:
  static constexpr int terminals = 3;
  static constexpr std::array internals = {"e",          "b",        "var_Ql",
                                           "var_Mucinv", "var_Nsat", "var_dVecdt"};
  enum node { C, G, E, e, b, var_Ql, var_Mucinv, var_Nsat, var_dVecdt };
  static constexpr std::array probes = {
      probe{G, E},          probe{b, G},          probe{b, E},        probe{e, b},
      probe{e, E},          probe{C, e},          probe{var_Ql, gnd}, probe{var_Mucinv, gnd},
      probe{var_Nsat, gnd}, probe{var_dVecdt, gnd}};
  static constexpr std::array charges = {branch{G, E}, branch{b, G}, branch{b, E},
                                         branch{e, E}, branch{e, b}, branch{var_dVecdt, gnd}};
  // V(G, E), V(b, E) and V(e, b)
  static constexpr std::array limited = {0, 2, 3};
  using real = dual<probes.size()>;

  double Agd = 0, Area = 0, Kp = 0, Tau = 0, Wb = 0, BVf = 0, BVn = 0, Cgs = 0, Coxd = 0,
         Jsne = 0, Kf = 0, Mun = 0, Mup = 0, Nb = 0, Theta = 0, Vt = 0, Vtd = 0, Tnom = 0;
  static constexpr parameter<nigbt> parameters[] = {
      realParameter("Agd", &nigbt::Agd, 5e-06, above(0), "m^2"),
      realParameter("Area", &nigbt::Area, 1e-05, above(0), "m^2"),
      realParameter("Kp", &nigbt::Kp, 0.38, atLeast(0), "A/V^2"),
      realParameter("Tau", &nigbt::Tau, 7.1e-06, atLeast(0), "s"),
      realParameter("Wb", &nigbt::Wb, 9e-05, above(0), "m"),
      realParameter("BVf", &nigbt::BVf, 1.0, above(0), ""),
      realParameter("BVn", &nigbt::BVn, 4.0, above(0), ""),
      realParameter("Cgs", &nigbt::Cgs, 1.24e-08, atLeast(0), "F"),
      realParameter("Coxd", &nigbt::Coxd, 3.5e-08, atLeast(0), "F"),
      realParameter("Jsne", &nigbt::Jsne, 6.5e-13, atLeast(0), "A/m^2"),
      realParameter("Kf", &nigbt::Kf, 1.0, atLeast(0), ""),
      realParameter("Mun", &nigbt::Mun, 0.0015, atLeast(0), "m^2/Vs"),
      realParameter("Mup", &nigbt::Mup, 0.045, atLeast(0), "m^2/Vs"),
      realParameter("Nb", &nigbt::Nb, 2e14, atLeast(0), "1/m^3"),
      realParameter("Theta", &nigbt::Theta, 0.02, atLeast(0), "1/V"),
      realParameter("Vt", &nigbt::Vt, 4.7, atLeast(0), "V"),
      realParameter("Vtd", &nigbt::Vtd, 0.001, atLeast(0), "V"),
      realParameter("Tnom", &nigbt::Tnom, 26.85, atLeast(-273.15), "Celsius"),
  };
  static define_t cirdef;

  // derived in initializeModel
  double Isne = 0, muRatio = 0, Dp = 0, Ads = 0, tempK = 0, ni = 0, vpsat = 0, vnsat = 0,
         alpha1 = 0, alpha2 = 0, KpT = 0;

  void initializeModel() override;
  void calcVerilog() override;

  // Pieces of the equations at given probe values (NB the base doping with the mobile carriers):
  // the MOSFET channel current, the avalanche excess M - 1 and the gate-drain capacitance.
  real channelCurrent(const real& Vgs, const real& Vds) const;
  real avalanche(const real& Vds, const real& NB) const;
  real gateDrainCapacitance(const real& Vgs, const real& Vds, const real& Vdg,
                            const real& NB) const;

private:
  double injection(double y, double kappa) const;
  double injectionSlope(double y, double kappa) const;
  double injectionDensity(double V, double kappa, double ymax) const;
  real junctionCharge(const real& Veb, const real& scale, const real& kappa) const;
  real scattering(const real& Nl) const;
  static double drainVoltage(double U, double Uold);
};

} // namespace tevo

#endif
