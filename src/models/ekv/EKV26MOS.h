// The EKV 2.6 MOSFET, netlist type "EKV26MOS", one class for both channel types: a pinch-off
// voltage from the effective gate voltage (at LEVEL 2 with short- and narrow-channel effects,
// charge sharing and the reverse short-channel shift), forward and reverse normalised currents,
// at LEVEL 2 velocity saturation, channel-length modulation and impact ionisation, a mobility
// factor, the intrinsic charges partitioned by Xpart, three overlap charges, two junction
// diodes from the bulk to the internal nodes, the drain and source series resistances, and
// thermal and flicker noise of the channel and thermal noise of the resistances.
//
// Terminals: 0 drain, 1 gate, 2 source, 3 bulk; internal nodes 4 Drain_int, 5 Source_int.
// Voltages are signed by the channel type (+1 n, -1 p); where V(Drain_int) falls below
// V(Source_int) (type-signed) the roles of the internal drain and source change places: the
// channel current, its noise, the charge partition, the overlap charges and the series
// resistances go with the effective sides, the diodes stay on their nodes.
//
// LEVEL 2 is selected by LEVEL == 2 exactly; every other value is level 1. The channel type is
// +1 when "nmos" is given (whatever its value), -1 when only "pmos" is, +1 when neither is.
// Temperatures in degrees Celsius (Temp, Tnom). The model constants carry the thermal voltage
// of the set-up; the equations read Temp at every evaluation for their own.
//
// Parameters that leave the set-up without a value (M = 1, Cox = 0, W + Dw or L + Dl not
// positive, Fc of 1 or more, Tnom or Temp at 0 K or below) fail the analysis with cannotWork.
//
// Evaluation cost: the channel depends on three probes and computes on duals over them, their
// partials in one vector beside the value (with the results of the plain duals); the quantities of
// one other quantity alone (of VG, VS, VD, VP, a normalised current, Lp) on duals with one slope,
// taken onto the probes by the chain rule where they meet; each diode on a dual over its own
// junction voltage; the series resistances are linear. The quotients of the evaluation's thermal
// voltage are formed again only when Temp has changed, and each level's channel is compiled apart,
// its tests of the level folded away. An evaluation takes the channel as its loads alone, which
// spares it the quantities that only the whole record shows.
#ifndef TEVO_MODELS_EKV26MOS_H
#define TEVO_MODELS_EKV26MOS_H

#include <array>
#include <cmath>

#include "models/frame/vdual.h"
#include "models/frame/model.h"

namespace tevo {

class EKV26MOS : public model<EKV26MOS> {
public:
  static constexpr int terminals = 4;
  static constexpr std::array internals = {"Drain_int", "Source_int"};
  enum node { drain, gate, source, bulk, Drain_int, Source_int };
  // The probe indices: the channel probes first (source, drain, gate, as the channel's duals
  // hold them), then the junctions and the series resistances.
  struct P {
    enum { s, d, g, bd, bs, dd, ss };
  };
  static constexpr std::array probes = {
      probe{Source_int, bulk}, probe{Drain_int, bulk}, probe{gate, bulk},  probe{bulk, Drain_int},
      probe{bulk, Source_int}, probe{drain, Drain_int}, probe{source, Source_int}};
  static constexpr std::array charges = {
      branch{gate, Drain_int}, branch{gate, Source_int}, branch{Drain_int, bulk},
      branch{Source_int, bulk}, branch{gate, bulk},      branch{bulk, Drain_int},
      branch{bulk, Source_int}};
  // in the order the noise matrix adds them
  static constexpr std::array noise = {
      noisesource{flicker, Source_int, Drain_int}, noisesource{flicker, Drain_int, Source_int},
      noisesource{white, Drain_int, drain},        noisesource{white, Source_int, source},
      noisesource{white, Source_int, Drain_int},   noisesource{white, Drain_int, Source_int},
      noisesource{white, source, Source_int},      noisesource{white, drain, Drain_int}};
  static constexpr std::array<int, 2> limited = {P::bd, P::bs};
  using real = dual<probes.size()>;

  // the channel's probes and their number type; the channel computes on them with the partials
  // in one vector (core), with the results of channelReal, and hands its quantities back as
  // channelReal
  static constexpr probeset<3> channelProbes{P::s, P::d, P::g};
  using channelReal = autodiff::dual<3>;
  using core = packed::vdual<3>;

  double LEVEL = 0, L = 0, W = 0, Np = 0, Ns = 0, Cox = 0, Xj = 0, Dw = 0, Dl = 0, Vto = 0,
         Gamma = 0, Phi = 0, Kp = 0, Theta = 0, EO = 0, Ucrit = 0, Lambda = 0, Weta = 0,
         Leta = 0, Q0 = 0, Lk = 0, Tcv = 0, Bex = 0, Ucex = 0, Ibbt = 0, Hdif = 0, Rsh = 0,
         Rsc = 0, Rdc = 0, Cgso = 0, Cgdo = 0, Cgbo = 0, Iba = 0, Ibb = 0, Ibn = 0, Kf = 0,
         Af = 0, Avto = 0, Akp = 0, Agamma = 0, N = 0, Is = 0, Bv = 0, Ibv = 0, Vj = 0, Cj0 = 0,
         M = 0, Area = 0, Fc = 0, Tt = 0, Xti = 0, Xpart = 0, Tnom = 0;
  int nmos = 0, pmos = 0;
  // The model constants. Those of LEVEL 2 alone are 0 until a LEVEL 2 set-up computes them.
  double UCRIT_T = 0, PHI_T = 0, Weff = 0, RDs = 0, RSs = 0, KP_T = 0, GAMMAa = 0, Vc = 0,
         Lc = 0, NsLeff_10 = 0, ETA = 0, IBB_T = 0, VJ_T = 0, F3 = 0, GMIN12 = 0, FOURKT = 0,
         type = 0, AreaCj0VjT_1mM = 0, AreaIsT = 0, AreaCj0T = 0, FcVjT_sq = 0, M_2VjT = 0,
         FcVjT = 0, F2x = 0, PHImVTOmRSCE = 0, PHImVTO = 0, GAMMAa_2 = 0, GAMMAa_2sq = 0,
         Gamma_2 = 0, Gamma_2sq = 0, SIXTEEN_VT2 = 0, EPSSI_COX = 0, LETA_LEFF = 0, VT01 = 0,
         WETA3_WEFF = 0, VT4 = 0, VT_LOGVC = 0, ONE_64 = 0, ETA_MOB = 0, LAMBDA_LC = 0,
         INV_LC_UCRIT = 0, NsLeff = 0, COX_EOEPS_VT = 0, BETA0 = 0, KF_AREA = 0, COXAREA_VT = 0,
         ONEmXPART = 0, FOURKT_RD = 0, FOURKT_RS = 0, CGSO_W = 0, CGDO_W = 0, CGBO_L = 0,
         FOUR3 = 0, INV_NVT = 0, FIVE_NVT = 0, FC_VJ = 0;
  // The set-up's values that the constants above do not show: CJ0_T and IS_T of the junctions,
  // and the thermal voltage times N and critical voltage by which Newton steps limit them.
  double CJ0_T = 0, IS_T = 0, junctionNVt = 0, junctionVcrit = 0;
  // Whether the series resistances are absent (no sheet part, Rdc and Rsc 0): then drain and
  // Drain_int, source and Source_int are one node each. Each pair takes RDs or RSs by the mode,
  // so only both absent together make the pairs one.
  bool seriesAbsent = false;
  // Products of the constants that an evaluation would otherwise form itself: the series
  // conductances 1 / RDs and 1 / RSs, Gamma sqrt(PHI_T), and at LEVEL 2 GAMMAa sqrt(PHI_T),
  // KP_T Np Weff, NsLeff_10^2, 1 / UCRIT_T, 2 Ibn, Iba / IBB_T and -IBB_T Lc; and the
  // pinch-off voltage in cut-off, -PHI_T without slopes, read from here as it stands: a constant
  // dual built from a double in a register takes a move that profilers cannot run.
  channelReal CUTOFF_VP;
  double G_DS = 0, G_SS = 0, GammaRootPhi = 0, GAMMAaRootPhi = 0, KpNpWeff = 0, NsLeff_10sq = 0, INV_UCRIT = 0,
         TWO_IBN = 0, IBA_IBB = 0, IBB_LC = 0;

  static const parameter<EKV26MOS> parameters[53];
  static const parameter<EKV26MOS> options[3];
  static define_t cirdef;

  void initializeModel() override;
  void calcVerilog() override;

  // The channel at the type-signed effective source, drain and gate voltages, the thermal
  // voltage Vt of the evaluation: every quantity the contributions and the noise use.
  struct channel {
    channelReal VGp, VP, n, IF, IR, VDSS, dV, IRp, qI, qB, beta, Is, Ids, Iib, QG, QB, Qgso, Qgdo,
        Qgbo;
  };
  channel evaluateChannel(const channelReal& VS, const channelReal& VD, const channelReal& VG,
                          double Vt) const;
  // Vt and the quotients of it that the channel uses: 1 / Vt, 0.5 / Vt and Vt / Vc (of no use at
  // level 1, where Vc is 0).
  struct thermal {
    double Vt, invVt, halfInvVt, VtVc;
  };
  thermal thermalAt(double Vt) const;
  channel evaluateChannel(const channelReal& VS, const channelReal& VD, const channelReal& VG,
                          const thermal& th) const;
  // One junction diode at U = type V(bulk, node): its current and charge.
  using junctionReal = autodiff::dual<1>;
  void diode(const junctionReal& U, junctionReal& I, junctionReal& Q) const;
  bool level2() const { return LEVEL == 2.0; }

private:
  // the set-up's steps: the checks, then the constants of both levels, then those of LEVEL 2
  bool usable(double Temp);
  void levelTwoConstants(double Tratio, double sqrtA, double VTO_T, double Vt);
  // What an evaluation takes of the channel: the currents and charges it loads, and the values
  // of its noise densities. Returned instead of the whole channel, it is built without copying
  // the other quantities, and those of them that nothing here takes are not formed at all.
  // The overlap charges go as the type-signed VG - VS, VG - VD and VG they are linear in;
  // substrate says whether there is a substrate current (Vib > 0 at level 2).
  struct loads {
    channelReal Ids, Iib, QG, QB;
    double VGS, VGD, VG, beta, qI, Is, IF, IR;
    bool substrate;
  };
  // the evaluation's last step, its loads, for each assignment of the effective sides
  struct diodes {
    dual<1> Idrain, Qdrain, Isource, Qsource;
  };
  // calcVerilog's body (a virtual function cannot be built in two forms)
  void evaluate();
  // the channel at one level, as the whole record or as the loads
  template <bool two, class Out>
  inline __attribute__((always_inline)) Out
  channelAt(const channelReal& VS, const channelReal& VD, const channelReal& VG,
            const thermal& th) const;
  // the loads, inlined into the evaluation and so built in both of its forms
  template <bool normal>
  inline __attribute__((always_inline)) void load(const loads& c, double Sth, double Sfl,
                                                  const diodes& j);
  // diode's equations, inlined into the evaluation (defined and used in the model's source only)
  inline __attribute__((always_inline)) void junction(const junctionReal& U, junctionReal& I,
                                                      junctionReal& Q) const;
  // the thermal quantities of the last evaluation's Temp, formed again when Temp changes (NaN
  // from each set-up until the evaluation after it)
  thermal lastThermal = {NAN, NAN, NAN, NAN};
};

} // namespace tevo

#endif
