// The FBH heterojunction bipolar transistor, version 2.2a, netlist type "HBT_X": a transfer
// current normalised by the base charge with its Early and high-injection terms, avalanche
// multiplication, an emitter-base breakdown diode, the base-collector junction split between the
// inner and the outer base, current spreading (Kirk) charge, three extra diodes behind their own
// series resistors, pad capacitances, self-heating and shot, thermal, burst and flicker noise.
//
// Terminals: 0 c, 1 b, 2 e, 3 t (thermal: its voltage is a temperature in kelvin, a current into
// it a power in watts). Internal nodes: ei, bi, bii, ci the inner emitter, the base between Rb and
// Rb2, the inner base and the inner collector; ex, exx, cx the nodes between the extra diodes and
// their series resistors; ni, nii, niix, niii, niiix, niv, nivx the noise nodes, each held by 1 S
// to ground (at a bias point niix, niiix and nivx carry minus the burst, base flicker and emitter
// flicker factors, the others 0); ti the thermal node, its voltage the temperature rise over Temp.
//
// Scaling: the area Adev = L W 1e12 N in um^2 multiplies the current densities, the capacitances
// per area and the noise coefficients; every series resistance is divided by N. Temp and Tnom are
// in degrees Celsius. Mode, Noise, Debug, DebugPlus, kjc, Lc, Le and Lb are read and change
// nothing: every noise source is always present. The shot noise densities are taken of the
// magnitudes of the currents, a noise power not being negative.
//
// Parameters that leave an equation without a value fail the analysis when the device is set up
// (Br = 0, Bf = 0 with kBeta = 0, Vje or Vjc = 0, nf or nr = 0, Tnom at 0 K or below, N or Fb
// not positive); an evaluation at a device temperature of 0 K or below, or where the normalised
// base charge qb is not positive (or not a number), has no value: it names the quantity, stamps
// nothing and fails the analysis.
//
// Newton steps limit the six junction voltages V(bii, ei), V(bii, ci), V(bi, ci), V(ex, ei),
// V(exx, ei) and V(cx, ci) as those of pn junctions, each with its own diode's thermal voltage
// times ideality and critical voltage at the device temperature; a junction whose diode carries
// nothing (no saturation current, or switched off) is not limited.
//
// Evaluation cost: the transistor core, which depends on five probes, computes on duals over
// those five; each extra diode on a dual over its voltage and V(ti); everything linear (series
// resistors, noise nodes, pads, thermal branch, off-conductances) is stamped as values with
// their slopes.
#ifndef TEVO_MODELS_HBT_X_H
#define TEVO_MODELS_HBT_X_H

#include <array>

#include "models/frame/model.h"

namespace tevo {

class HBT_X : public model<HBT_X> {
public:
  static constexpr int terminals = 4;
  static constexpr std::array internals = {"ei",  "bi",   "bii",   "ci",  "ex",
                                           "exx", "cx",   "ni",    "nii", "niix",
                                           "niii", "niiix", "niv", "nivx", "ti"};
  enum node { c, b, e, t, ei, bi, bii, ci, ex, exx, cx, ni, nii, niix, niii, niiix, niv, nivx, ti };
  // The probe indices, named by their nodes.
  struct P {
    enum {
      biiei, biici, bici, ciei, ti, exei, exxei, cxci, biibi, bbi, eei, cci, exbii, exxbii,
      cxbii, b, c, bc, tti, ni, nii, niix, niii, niiix, niv, nivx
    };
  };
  // The intrinsic transistor depends on the first five probes alone (see intrinsic below).
  static constexpr std::array probes = {
      probe{bii, ei},  probe{bii, ci},  probe{bi, ci},    probe{ci, ei},     probe{ti, gnd},
      probe{ex, ei},   probe{exx, ei},  probe{cx, ci},    probe{bii, bi},    probe{b, bi},
      probe{e, ei},    probe{c, ci},    probe{ex, bii},   probe{exx, bii},   probe{cx, bii},
      probe{b, gnd},   probe{c, gnd},   probe{b, c},      probe{t, ti},      probe{ni, gnd},
      probe{nii, gnd}, probe{niix, gnd}, probe{niii, gnd}, probe{niiix, gnd}, probe{niv, gnd},
      probe{nivx, gnd}};
  static constexpr std::array charges = {branch{bi, ci}, branch{bii, ci}, branch{bii, ei},
                                         branch{b, gnd}, branch{c, gnd},  branch{b, c},
                                         branch{t, ti},  branch{nii, gnd}};
  // in the order the noise matrix adds them: emitter and base flicker, burst, the thermal noise
  // of Rcxx, Rbbxx, Rbxx, Rc, Re, Rb and Rb2, the transfer and the base shot noise
  static constexpr std::array noise = {
      noisesource{flicker, niv, gnd}, noisesource{flicker, niii, gnd},
      noisesource{white, nii, gnd},   noisesource{white, cx, bii},
      noisesource{white, exx, bii},   noisesource{white, ex, bii},
      noisesource{white, c, ci},      noisesource{white, e, ei},
      noisesource{white, b, bi},      noisesource{white, bii, bi},
      noisesource{white, ni, gnd},    noisesource{white, bii, ei}};
  static constexpr std::array<int, 6> limited = {P::biiei, P::biici, P::bici,
                                                 P::exei,  P::exxei, P::cxci};
  using real = dual<probes.size()>;

  int Mode = 0, Noise = 0, Debug = 0, DebugPlus = 0;
  double Temp = 0, Rth = 0, Cth = 0;
  int N = 0;
  double L = 0, W = 0, Jsf = 0, nf = 0, Vg = 0, Jse = 0, ne = 0, Rbxx = 0, Vgb = 0, Jsee = 0,
         nee = 0, Rbbxx = 0, Vgbb = 0, Jsr = 0, nr = 0, Vgr = 0, XCjc = 0, Jsc = 0, nc = 0,
         Rcxx = 0, Vgc = 0, Bf = 0, kBeta = 0, Br = 0, VAF = 0, VAR = 0, IKF = 0, IKR = 0, Mc = 0,
         BVceo = 0, kc = 0, BVebo = 0, Tr = 0, Trx = 0, Tf = 0, Tft = 0, Thcs = 0, Ahc = 0,
         Cje = 0, mje = 0, Vje = 0, Cjc = 0, mjc = 0, Vjc = 0, kjc = 0, Cmin = 0, J0 = 0, XJ0 = 0,
         Rci0 = 0, Jk = 0, RJk = 0, Vces = 0, Rc = 0, Re = 0, Rb = 0, Rb2 = 0, Lc = 0, Le = 0,
         Lb = 0, Cq = 0, Cpb = 0, Cpc = 0, Kfb = 0, Afb = 0, Ffeb = 0, Kb = 0, Ab = 0, Fb = 0,
         Kfe = 0, Afe = 0, Ffee = 0, Tnom = 0;
  static const parameter<HBT_X> parameters[80];
  static define_t cirdef;

  void initializeModel() override;
  void calcVerilog() override;

  // The intrinsic transistor at V(bii, ei), V(bii, ci), V(bi, ci), V(ci, ei) and the temperature
  // rise V(ti): its currents, charges, dissipated power and noise factors, in the number type R
  // (a double, or a dual over these five probes).
  template <class R> struct intrinsic {
    R Ibf, Ibr, qb, Itf, Icc, gB, Ibi, Ibe, Ibci, Ibcx, Pdiss, Qbci, Qbcx, Qbe;
    R Fburst, Fbflk, Feflk;
    // the quantity without a value at this bias (null: every quantity is a number)
    const char* failure = nullptr;
  };
  double area() const { return L * W * 1e12 * N; }
  template <class R>
  intrinsic<R> transistor(const R& Vbiei, const R& Vbici, const R& Vbci, const R& Vciei,
                          const R& rise) const;

private:
  // V(x, y) of probe k as a plain number, for the linear contributions.
  double probeValue(int k) const {
    return voltage(probes[k].x) - voltage(probes[k].y);
  }
  // Limits V, probe k, as the voltage of a junction diode (saturation current density Js, band
  // gap Ug, ideality nd) at the device temperature TjK in kelvin; one that carries nothing is
  // only remembered.
  template <class D>
  void limitDiode(D& V, int k, double Js, double Ug, double nd, double TjK);
};

} // namespace tevo

#endif
