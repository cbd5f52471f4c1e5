// The HBT_X definition record, parameter checks and equations (conventions in HBT_X.h).
#include "models/hbt/HBT_X.h"

#include <cmath>

#include "models/hbt/hbt_x_functions.h"

namespace tevo {

namespace {
// [0, 1[: closed below, open above
constexpr bounds belowOne{'[', 0, 1, '['};
} // namespace

const parameter<HBT_X> HBT_X::parameters[80] = {
  integerParameter("Mode", &HBT_X::Mode, 1, closed(0, 4), ""),
  integerParameter("Noise", &HBT_X::Noise, 1, closed(0, 4), ""),
  integerParameter("Debug", &HBT_X::Debug, 0, atLeast(0), ""),
  integerParameter("DebugPlus", &HBT_X::DebugPlus, 0, atLeast(0), ""),
  realParameter("Temp", &HBT_X::Temp, 25.0, atLeast(-273.15), "Celsius"),
  realParameter("Rth", &HBT_X::Rth, 0.1, atLeast(0), "K/W"),
  realParameter("Cth", &HBT_X::Cth, 7.000000000000001e-07, atLeast(0), "Ws/K"),
  integerParameter("N", &HBT_X::N, 1, above(0), ""),
  realParameter("L", &HBT_X::L, 2.9999999999999997e-05, above(0), "m"),
  realParameter("W", &HBT_X::W, 3e-06, above(0), "m"),
  realParameter("Jsf", &HBT_X::Jsf, 2e-23, atLeast(0), "A/um^2"),
  realParameter("nf", &HBT_X::nf, 1.0, atLeast(0), ""),
  realParameter("Vg", &HBT_X::Vg, 1.3, atLeast(-2), "V"),
  realParameter("Jse", &HBT_X::Jse, 0.0, atLeast(0), "A/um^2"),
  realParameter("ne", &HBT_X::ne, 0.0, atLeast(0), ""),
  realParameter("Rbxx", &HBT_X::Rbxx, 1000000.0, above(0), "Ohm"),
  realParameter("Vgb", &HBT_X::Vgb, 0.0, atLeast(0), "V"),
  realParameter("Jsee", &HBT_X::Jsee, 0.0, atLeast(0), "A/um^2"),
  realParameter("nee", &HBT_X::nee, 0.0, atLeast(0), ""),
  realParameter("Rbbxx", &HBT_X::Rbbxx, 1000000.0, above(0), "Ohm"),
  realParameter("Vgbb", &HBT_X::Vgbb, 0.0, atLeast(0), "V"),
  realParameter("Jsr", &HBT_X::Jsr, 2e-17, atLeast(0), "A/um^2"),
  realParameter("nr", &HBT_X::nr, 1.0, atLeast(0), ""),
  realParameter("Vgr", &HBT_X::Vgr, 0.0, atLeast(0), "V"),
  realParameter("XCjc", &HBT_X::XCjc, 0.5, belowOne, ""),
  realParameter("Jsc", &HBT_X::Jsc, 0.0, atLeast(0), "A/um^2"),
  realParameter("nc", &HBT_X::nc, 0.0, atLeast(0), ""),
  realParameter("Rcxx", &HBT_X::Rcxx, 1000000.0, above(0), "Ohm"),
  realParameter("Vgc", &HBT_X::Vgc, 0.0, atLeast(0), "V"),
  realParameter("Bf", &HBT_X::Bf, 100.0, atLeast(0), ""),
  realParameter("kBeta", &HBT_X::kBeta, 0.0, atLeast(0), "1/K"),
  realParameter("Br", &HBT_X::Br, 1.0, atLeast(0), ""),
  realParameter("VAF", &HBT_X::VAF, 0.0, atLeast(0), "V"),
  realParameter("VAR", &HBT_X::VAR, 0.0, atLeast(0), "V"),
  realParameter("IKF", &HBT_X::IKF, 0.0, atLeast(0), "A/um^2"),
  realParameter("IKR", &HBT_X::IKR, 0.0, atLeast(0), "A/um^2"),
  realParameter("Mc", &HBT_X::Mc, 0.0, atLeast(0), ""),
  realParameter("BVceo", &HBT_X::BVceo, 0.0, atLeast(0), "V"),
  realParameter("kc", &HBT_X::kc, 0.0, atLeast(0), ""),
  realParameter("BVebo", &HBT_X::BVebo, 0.0, atLeast(0), "V"),
  realParameter("Tr", &HBT_X::Tr, 1e-15, atLeast(0), "s"),
  realParameter("Trx", &HBT_X::Trx, 1e-15, atLeast(0), "s"),
  realParameter("Tf", &HBT_X::Tf, 1e-12, atLeast(0), "s"),
  realParameter("Tft", &HBT_X::Tft, 0.0, atLeast(0), "s/K"),
  realParameter("Thcs", &HBT_X::Thcs, 0.0, atLeast(0), "s"),
  realParameter("Ahc", &HBT_X::Ahc, 0.0, atLeast(0), ""),
  realParameter("Cje", &HBT_X::Cje, 1e-15, atLeast(0), "F/um^2"),
  realParameter("mje", &HBT_X::mje, 0.5, belowOne, ""),
  realParameter("Vje", &HBT_X::Vje, 1.3, atLeast(0), "V"),
  realParameter("Cjc", &HBT_X::Cjc, 1e-15, atLeast(0), "F/um^2"),
  realParameter("mjc", &HBT_X::mjc, 0.5, atLeast(0), ""),
  realParameter("Vjc", &HBT_X::Vjc, 1.3, atLeast(0), "V"),
  realParameter("kjc", &HBT_X::kjc, 1.0, unbounded, ""),
  realParameter("Cmin", &HBT_X::Cmin, 1.0000000000000001e-16, atLeast(0), "F/um^2"),
  realParameter("J0", &HBT_X::J0, 0.001, atLeast(0), "A/um^2"),
  realParameter("XJ0", &HBT_X::XJ0, 1.0, closed(0, 1), ""),
  realParameter("Rci0", &HBT_X::Rci0, 0.001, above(0), "Ohm*um^2"),
  realParameter("Jk", &HBT_X::Jk, 0.0004, atLeast(0), "A/um^2"),
  realParameter("RJk", &HBT_X::RJk, 0.001, atLeast(0), "Ohm*um^2"),
  realParameter("Vces", &HBT_X::Vces, 0.001, atLeast(0), "V"),
  realParameter("Rc", &HBT_X::Rc, 1.0, above(0), "Ohm"),
  realParameter("Re", &HBT_X::Re, 1.0, above(0), "Ohm"),
  realParameter("Rb", &HBT_X::Rb, 1.0, above(0), "Ohm"),
  realParameter("Rb2", &HBT_X::Rb2, 1.0, above(0), "Ohm"),
  realParameter("Lc", &HBT_X::Lc, 0.0, atLeast(0), "H"),
  realParameter("Le", &HBT_X::Le, 0.0, atLeast(0), "H"),
  realParameter("Lb", &HBT_X::Lb, 0.0, atLeast(0), "H"),
  realParameter("Cq", &HBT_X::Cq, 0.0, atLeast(0), "F"),
  realParameter("Cpb", &HBT_X::Cpb, 0.0, atLeast(0), "F"),
  realParameter("Cpc", &HBT_X::Cpc, 0.0, atLeast(0), "F"),
  realParameter("Kfb", &HBT_X::Kfb, 0.0, atLeast(0), ""),
  realParameter("Afb", &HBT_X::Afb, 0.0, atLeast(0), ""),
  realParameter("Ffeb", &HBT_X::Ffeb, 0.0, atLeast(0), ""),
  realParameter("Kb", &HBT_X::Kb, 0.0, atLeast(0), ""),
  realParameter("Ab", &HBT_X::Ab, 0.0, atLeast(0), ""),
  realParameter("Fb", &HBT_X::Fb, 0.0, above(0), "Hz"),
  realParameter("Kfe", &HBT_X::Kfe, 0.0, atLeast(0), ""),
  realParameter("Afe", &HBT_X::Afe, 0.0, atLeast(0), ""),
  realParameter("Ffee", &HBT_X::Ffee, 0.0, atLeast(0), ""),
  realParameter("Tnom", &HBT_X::Tnom, 20.0, atLeast(-273.15), "Celsius"),
};

namespace {
std::array required = requiredProperties(HBT_X::parameters);
std::array optional = noProperties();

// The model's own constants: twice the elementary charge and four times Boltzmann's constant as
// its noise densities use them, and the 2 pi of the burst-noise corner.
constexpr double twoCharge = 3.2043836e-19;  // C
constexpr double fourBoltzmann = 5.5224904e-23;  // J/K
constexpr double burstTwoPi = 6.283;
// the conductance of the extra branches that are switched off, so that ex, exx and cx never
// float, and of the thermal branch when Rth = 0
constexpr double offConductance = 1e-12, thermalShort = 1000;
constexpr const char* deviceTemperature = "the device temperature TjK";
} // namespace

define_t HBT_X::cirdef = {"HBT_X", terminals, 0, 0, 1, required.data(), optional.data()};

// Values inside their ranges that an equation divides by.
void HBT_X::initializeModel() {
  if (Br == 0) cannotWork("Br = 0 leaves the base-collector currents without a value");
  if (Bf == 0 && kBeta == 0)
    cannotWork("Bf = 0 with kBeta = 0 leaves the inverse current gain without a value");
  if (Vje == 0) cannotWork("Vje = 0 leaves the base-emitter depletion charge without a value");
  if (Vjc == 0) cannotWork("Vjc = 0 leaves the base-collector depletion charge without a value");
  if (nf == 0) cannotWork("nf = 0 leaves the forward transfer current without a value");
  if (nr == 0) cannotWork("nr = 0 leaves the reverse transfer current without a value");
  if (Tnom <= -273.15)
    cannotWork("Tnom = %g (%g K) leaves the diode currents without a value", Tnom, Tnom + 273.15);
  if (N <= 0)
    cannotWork("N = %d leaves the device without area and its series resistances without a "
               "value", N);
  if (!(Fb > 0)) cannotWork("Fb = %g leaves the burst-noise capacitance without a value", Fb);
}

template <class R>
HBT_X::intrinsic<R> HBT_X::transistor(const R& Vbiei, const R& Vbici, const R& Vbci,
                                      const R& Vciei, const R& rise) const {
  using namespace hbt;
  using std::tanh;
  using autodiff::tanh;
  intrinsic<R> x;
  // temperature and area
  R Tj = Temp + rise;
  double TjK = 273.15 + autodiff::valueOf(Tj);
  if (!(TjK > 0)) {
    x.failure = deviceTemperature;
    return x;
  }
  R dT = Tj - Tnom;
  double Adev = area();

  // transfer diodes
  x.Ibf = HBT_X_diode(Vbiei, Jsf, Vg, nf, Adev, Tj, Tnom);
  x.Ibr = HBT_X_diode(Vbici, XCjc * Jsr, Vgr, nr, Adev, Tj, Tnom);

  // normalised base charge: Early and high-injection terms, each switched off by a zero
  // parameter
  auto Qn = [](const R& V, double Vj, double m) {
    return HBT_X_charge(V, 1, Vj, m, 1) - HBT_X_charge(R(0.0), 1, Vj, m, 1);
  };
  R q1 = 1.0, q2 = 0.0;
  if (VAR > 0) q1 += Qn(Vbiei, Vje, mje) / VAR;
  if (VAF > 0) q1 += Qn(Vbici, Vjc, mjc) / VAF;
  if (IKF > 0) q2 += x.Ibf / (Adev * IKF);
  if (IKR > 0) q2 += x.Ibr / (Adev * IKR);
  x.qb = (q1 + sqrt(q1 * q1 + 4 * q2)) / 2;
  if (!(x.qb > 0)) {
    x.failure = "the normalised base charge qb";
    return x;
  }

  // transfer and base-collector currents
  x.Itf = x.Ibf / x.qb;
  x.Icc = (x.Ibf - x.Ibr) / x.qb;
  x.Ibci = x.Ibr / Br;
  x.Ibcx = HBT_X_diode(Vbci, (1 - XCjc) * Jsr, Vgr, nr, Adev, Tj, Tnom) / Br;

  // avalanche and the inverse current gain; the substitute 1e6 of a vanishing gain does not
  // follow the temperature
  R Mav = HBT_X_MM(Vbici, BVceo, Mc, BVceo * pow(1 - 1e-6, 1 / Mc), Bf, kc);
  R BfT = Bf - kBeta * dT;
  if (Mav > 1) {
    R a = kc * (Mav - 1);
    if (kBeta > 0)
      x.gB = BfT > 1e-6 ? (1 / BfT - a) / (a + 1) : (1e6 - a) / (a + 1);
    else
      x.gB = (1 / Bf - a) / (a + 1);
  } else if (kBeta > 0) {
    x.gB = BfT > 1e-6 ? 1 / BfT : R(1e6);
  } else {
    x.gB = 1 / Bf;
  }

  // base-emitter current with the emitter-base breakdown diode, which does not heat up
  x.Ibi = x.Ibf * x.gB;
  x.Ibe = x.Ibi;
  if (BVebo > 0) x.Ibe = x.Ibi - HBT_X_diode(-BVebo - Vbiei, Jsf, 0, 1, Adev, R(0.0), 0);

  // dissipated power; none flows out of the thermal node
  x.Pdiss = x.Icc * Vciei + x.Ibe * Vbiei + x.Ibci * Vbici + x.Ibcx * Vbci;
  if (x.Pdiss < 0) x.Pdiss = 0.0;

  // base-collector depletion charges, the inner one modulated by the transfer current; XCjc = 0
  // puts the whole charge at the inner base
  double xc = XCjc > 0 && XCjc < 1 ? XCjc : 1;
  R Qd = HBT_X_charge(Vbici, Cjc - Cmin, Vjc, mjc, Adev);
  if (J0 <= 0 || x.Itf < 0) {
    x.Qbci = xc * Qd + xc * Adev * Cmin * Vbici;
  } else {
    R z = x.Itf / (J0 * Adev);
    x.Qbci = xc * (1 - tanh(z)) * (Qd + (1 - XJ0) * Adev * Cmin * Vbici) +
             XJ0 * xc * Adev * Cmin * Vbici;
  }
  if (XCjc > 0 && XCjc < 1)
    x.Qbcx = (1 - XCjc) * HBT_X_charge(Vbci, Cjc - Cmin, Vjc, mjc, Adev) +
             (1 - XCjc) * Adev * Cmin * Vbci;
  else
    x.Qbcx = 0.0;

  // current-spreading charge; the limiting and punch-through voltages only where the critical
  // current uses them (Rci0 = RJk would divide by 0)
  R Qhc = 0.0;
  if (Thcs > 0 && Ahc > 0 && Jk > 0 && x.Itf > 0) {
    double rci = Rci0 / Adev;
    R w;
    if (Rci0 < RJk || RJk <= 0) {
      double Vlim, InvVpt;
      if (RJk > 0) {
        Vlim = Jk * Rci0 / (1 - Rci0 / RJk);
        InvVpt = (1 - Rci0 / RJk) / (Jk * RJk);
      } else {
        Vlim = Jk * Rci0 / 1.016;
        InvVpt = 0;
      }
      w = 1 - HBT_X_ICK(Vciei, rci, Vlim, InvVpt, Vces) / x.Itf;
    } else {
      w = 1 - HBT_X_Vceff(Vciei, Vces) / (rci * x.Itf);
    }
    R s = (w + sqrt(w * w + Adev * Ahc)) / (1 + std::sqrt(1 + Adev * Ahc));
    Qhc = Thcs * x.Itf * (s * s);
  }

  // base-emitter charge: depletion (no minimum capacitance), forward transit and spreading
  x.Qbe = HBT_X_charge(Vbiei, Cje, Vje, mje, Adev) + (Tf + Tft * dT) * x.Itf + Qhc;

  // noise factors: powers of the ideal base current and of the emitter current, 0 where these
  // are not positive
  auto factor = [](const R& y, double A) { return A == 2 ? y : pow(y, A / 2); };
  x.Fburst = x.Ibi > 0 ? factor(x.Ibi, Ab) : R(0.0);
  x.Fbflk = x.Ibi > 0 ? factor(x.Ibi, Afb) : R(0.0);
  R Ie = x.Ibi + x.Icc;
  x.Feflk = Ie > 0 ? factor(Ie, Afe) : R(0.0);
  return x;
}

template HBT_X::intrinsic<double> HBT_X::transistor(const double&, const double&, const double&,
                                                    const double&, const double&) const;

// The critical voltage nVt ln(nVt / (sqrt(2) Is)), with Is at the device temperature as the diode
// forms it, taken in logarithms so that a tiny saturation current does not underflow.
template <class D>
void HBT_X::limitDiode(D& V, int k, double Js, double Ug, double nd, double TjK) {
  using hbt::_vt;
  double A = area();
  if (!(Js * A > 0 && nd > 0)) {
    rememberProbe(k, V.value);
    return;
  }
  double lnIs = std::log(Js * A), nVt;
  if (Ug > 0) {
    double VTJ = _vt(TjK);
    nVt = nd * VTJ;
    lnIs += Ug / _vt(273.15 + Tnom) - Ug / VTJ;
  } else {
    nVt = nd * _vt(293.15);
  }
  limitJunction(V, k, nVt, nVt * (std::log(nVt / std::sqrt(2.0)) - lnIs));
}

void HBT_X::calcVerilog() {
  using namespace hbt;
  // the transistor core over its five probes, each extra diode over its voltage and V(ti)
  static constexpr probeset<5> core{P::biiei, P::biici, P::bici, P::ciei, P::ti};
  static constexpr probeset<2> exSet{P::ti, P::exei}, exxSet{P::ti, P::exxei},
      cxSet{P::ti, P::cxci};
  dual<5> Vbiei = probeVoltage(core, 0), Vbici = probeVoltage(core, 1),
          Vbci = probeVoltage(core, 2), Vciei = probeVoltage(core, 3),
          Vti = probeVoltage(core, 4);
  dual<2> Vexei = probeVoltage(exSet, 1), Vexxei = probeVoltage(exxSet, 1),
          Vcxci = probeVoltage(cxSet, 1);
  double TjK = 273.15 + (Temp + Vti.value), Adev = area(), n = N;
  // the thermal voltages of the limits need a temperature
  if (!(TjK > 0)) {
    noValue(deviceTemperature);
    return;
  }
  bool withEx = Jse > 0 && ne > 0, withExx = Jsee > 0 && nee > 0, withCx = Jsc > 0 && nc > 0;

  // Newton limiting of the junctions, before any quantity uses them
  limitDiode(Vbiei, P::biiei, Jsf, Vg, nf, TjK);
  limitDiode(Vbici, P::biici, XCjc * Jsr, Vgr, nr, TjK);
  limitDiode(Vbci, P::bici, (1 - XCjc) * Jsr, Vgr, nr, TjK);
  limitDiode(Vexei, P::exei, withEx ? Jse : 0, Vgb, ne, TjK);
  limitDiode(Vexxei, P::exxei, withExx ? Jsee : 0, Vgbb, nee, TjK);
  limitDiode(Vcxci, P::cxci, withCx ? Jsc : 0, Vgc, nc, TjK);

  intrinsic<dual<5>> x = transistor(Vbiei, Vbici, Vbci, Vciei, Vti);
  if (x.failure) {
    noValue(x.failure);
    return;
  }
  current(bi, ci, x.Ibcx, core);
  charge(bi, ci, x.Qbcx + Trx * x.Ibcx, core);
  current(bii, ci, x.Ibci, core);
  charge(bii, ci, x.Qbci + Tr * x.Ibr / x.qb, core);
  current(bii, ei, x.Ibe, core);
  charge(bii, ei, x.Qbe, core);
  current(ci, ei, x.Icc, core);

  // the extra diodes, each a 1e-12 S conductance when switched off
  auto extra = [&](int a, int k, const probeset<2>& over, const dual<2>& V, double Js, double Ug,
                   double nd, bool on) {
    if (on) {
      dual<2> Tj = Temp + probeVoltage(over, 0);
      current(a, k, HBT_X_diode(V, Js, Ug, nd, Adev, Tj, Tnom), over);
    } else {
      current(a, k, offConductance * V.value, {{over.index[1], offConductance}});
    }
  };
  extra(ex, ei, exSet, Vexei, Jse, Vgb, ne, withEx);
  extra(exx, ei, exxSet, Vexxei, Jsee, Vgbb, nee, withExx);
  extra(cx, ci, cxSet, Vcxci, Jsc, Vgc, nc, withCx);

  // shot noise of the base and transfer currents, the latter through node ni into both
  // junctions
  whiteNoiseSource(bii, ei, twoCharge * std::fabs(x.Ibe.value));
  double Vni = probeValue(P::ni);
  current(ni, gnd, Vni, {{P::ni, 1.0}});
  whiteNoiseSource(ni, gnd, twoCharge * std::fabs(x.Itf.value));
  current(bii, ei, Vni, {{P::ni, 1.0}});
  current(bii, ci, Vni, {{P::ni, 1.0}});

  // series resistances and their thermal noise at the device temperature
  auto resistor = [&](int a, int k, int p, double R) {
    double G = 1 / (R / n);
    current(a, k, probeValue(p) / (R / n), {{p, G}});
    whiteNoiseSource(a, k, fourBoltzmann * TjK / (R / n));
  };
  resistor(bii, bi, P::biibi, Rb2);
  resistor(b, bi, P::bbi, Rb);
  resistor(e, ei, P::eei, Re);
  resistor(c, ci, P::cci, Rc);
  auto extraResistor = [&](int a, int p, double R, bool on) {
    if (on)
      resistor(a, bii, p, R);
    else
      current(a, bii, offConductance * probeValue(p), {{p, offConductance}});
  };
  extraResistor(ex, P::exbii, Rbxx, withEx);
  extraResistor(exx, P::exxbii, Rbbxx, withExx);
  extraResistor(cx, P::cxbii, Rcxx, withCx);

  // pad capacitances and the self-heating network
  charge(b, gnd, Cpb * probeValue(P::b), {{P::b, Cpb}});
  charge(c, gnd, Cpc * probeValue(P::c), {{P::c, Cpc}});
  charge(b, c, Cq * probeValue(P::bc), {{P::bc, Cq}});
  current(ti, gnd, -x.Pdiss, core);
  double Vtti = probeValue(P::tti);
  if (Rth != 0) {
    current(t, ti, Vtti / Rth, {{P::tti, 1 / Rth}});
    charge(t, ti, Cth * Vtti, {{P::tti, Cth}});
  } else {
    current(t, ti, thermalShort * Vtti, {{P::tti, thermalShort}});
  }

  // burst and flicker noise: a source at a noise node, its factor at a second node, and their
  // product as the device current
  double Vnii = probeValue(P::nii), Vniix = probeValue(P::niix), Vniii = probeValue(P::niii),
         Vniiix = probeValue(P::niiix), Vniv = probeValue(P::niv), Vnivx = probeValue(P::nivx);
  double Cnii = 1 / (burstTwoPi * Fb);
  current(nii, gnd, Vnii, {{P::nii, 1.0}});
  charge(nii, gnd, Vnii / (burstTwoPi * Fb), {{P::nii, Cnii}});
  whiteNoiseSource(nii, gnd, Adev * Kb);
  current(niix, gnd, Vniix, {{P::niix, 1.0}});
  current(niix, gnd, x.Fburst, core);
  current(niii, gnd, Vniii, {{P::niii, 1.0}});
  flickerNoiseSource(niii, gnd, Adev * Kfb, Ffeb);
  current(niiix, gnd, Vniiix, {{P::niiix, 1.0}});
  current(niiix, gnd, x.Fbflk, core);
  current(bii, ei, Vnii * Vniix, {{P::nii, Vniix}, {P::niix, Vnii}});
  current(bii, ei, Vniii * Vniiix, {{P::niii, Vniiix}, {P::niiix, Vniii}});
  current(niv, gnd, Vniv, {{P::niv, 1.0}});
  flickerNoiseSource(niv, gnd, Adev * Kfe, Ffee);
  current(nivx, gnd, Vnivx, {{P::nivx, 1.0}});
  current(nivx, gnd, x.Feflk, core);
  current(e, ei, Vniv * Vnivx / (Re / n), {{P::niv, Vnivx / (Re / n)}, {P::nivx, Vniv / (Re / n)}});
}

} // namespace tevo
