// The bipolar transistor's definition record, scaling, DC and transient stages and operating
// points (conventions in bjt.h; small signal, noise, the transient's set-up and harmonic balance
// in bjt_signal.cpp).
#include "components/devices/bjt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>

#include "components/devices/transistor.h"
#include "components/lumped/resistor.h"
#include "components/lumped/twoterminal.h"
#include "data/logging.h"
#include "math/real.h"
#include "util/forms.h"

namespace tevo {

using namespace device;

namespace {

property_t required[] = {
    {"Is", PROP_REAL, {1e-16, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nf", PROP_REAL, {1, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Nr", PROP_REAL, {1, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Ikf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ikr", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Vaf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Var", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ise", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ne", PROP_REAL, {1.5, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Isc", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nc", PROP_REAL, {2, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Bf", PROP_REAL, {100, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Br", PROP_REAL, {1, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Rbm", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Irb", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cje", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Vje", PROP_REAL, {0.75, PROP_NO_STR}, {']', 0, 10, ']', {nullptr}}},
    {"Mje", PROP_REAL, {0.33, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Cjc", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Vjc", PROP_REAL, {0.75, PROP_NO_STR}, {']', 0, 10, ']', {nullptr}}},
    {"Mjc", PROP_REAL, {0.33, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Xcjc", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Cjs", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Vjs", PROP_REAL, {0.75, PROP_NO_STR}, {']', 0, 10, ']', {nullptr}}},
    {"Mjs", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Fc", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Vtf", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Tf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Xtf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Itf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tr", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Rc", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Re", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Rb", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Kf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Af", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ffe", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Kb", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ab", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Fb", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Type", PROP_STR, {0, "npn"}, {'.', 0, 0, '.', {"npn", "pnp", nullptr}}},
    {"Ptf", PROP_REAL, {0, PROP_NO_STR}, {'[', -180, 180, ']', {nullptr}}},
    {"Xtb", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Xti", PROP_REAL, {3, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Eg", PROP_REAL, {1.11, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tnom", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Area", PROP_REAL, {1, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

double inverse(double x) { return x > 0 ? 1 / x : 0; }

} // namespace

define_t bjt::cirdef = {"BJT", 4, 0, 0, 1, required, optional};

bjt::bjt() : circuit(4) {
  type = kind::bjt;
  setNonLinear(true);
  static const std::shared_ptr<const junctionLaws> none(new junctionLaws());  // no capacitance
  laws = none;
  static const std::shared_ptr<const parameters> defaults(new parameters());
  par = defaults;
}

namespace {

// The one value of T for every key made of the same numbers, to the bit: a register keeps each
// while a transistor holds it, and lets go of those nobody holds once it has doubled.
template <class T, std::size_t N, class Make>
std::shared_ptr<const T> registered(const double (&numbers)[N], Make make) {
  using key = std::array<std::uint64_t, N>;
  static auto* known = new std::map<key, std::weak_ptr<const T>>();
  static std::size_t pruned = 0;  // the register's size after its last pruning
  key k;
  std::memcpy(k.data(), numbers, sizeof numbers);
  std::weak_ptr<const T>& entry = (*known)[k];
  if (std::shared_ptr<const T> held = entry.lock()) return held;
  std::shared_ptr<const T> made(make());
  entry = made;
  if (known->size() > 2 * pruned + 64) {
    for (auto it = known->begin(); it != known->end();)
      it = it->second.expired() ? known->erase(it) : std::next(it);
    pruned = known->size();
  }
  return made;
}

} // namespace

// One set of parameters for every transistor that has the same, to the bit.
std::shared_ptr<const bjt::parameters> bjt::shared(const parameters& p) {
  static_assert(sizeof(parameters) % sizeof(double) == 0, "numbers only, without padding");
  double numbers[sizeof(parameters) / sizeof(double)];
  std::memcpy(numbers, &p, sizeof p);
  return registered<parameters>(numbers, [&p] { return new parameters(p); });
}

// The laws of these parameters, made once for every transistor that has them.
std::shared_ptr<const bjt::junctionLaws> bjt::lawsFor(double cje, double vje, double mje,
                                                      double cjci, double cjcx, double vjc,
                                                      double mjc, double fc, double cjs,
                                                      double vjs, double mjs) {
  const double numbers[11] = {cje, vje, mje, cjci, cjcx, vjc, mjc, fc, cjs, vjs, mjs};
  return registered<junctionLaws>(numbers, [&] {
    return new junctionLaws{depletionLaw(cje, vje, mje, fc), depletionLaw(cjci, vjc, mjc, fc),
                            depletionLaw(cjcx, vjc, mjc, fc),
                            depletionLaw::linearForward(cjs, vjs, mjs)};
  });
}

// ---- initialisation ---------------------------------------------------------------------------

void bjt::initModel(parameters& p) {
  double T1 = celsius2kelvin(getPropertyDouble("Tnom"));
  double T2 = celsius2kelvin(getPropertyDouble("Temp"));
  double A = getPropertyDouble("Area");
  double is = getPropertyDouble("Is"), eg = getPropertyDouble("Eg");
  double xti = getPropertyDouble("Xti");

  double IsT = pnCurrent_T(T1, T2, is, eg, 1, xti);
  p.Is = IsT * A;
  double vje = getPropertyDouble("Vje"), vjc = getPropertyDouble("Vjc");
  double vjs = getPropertyDouble("Vjs");
  double VjeT = pnPotential_T(T1, T2, vje, 1.16), VjcT = pnPotential_T(T1, T2, vjc, 1.16);
  double VjsT = pnPotential_T(T1, T2, vjs, 1.16);
  p.Vje = VjeT;
  p.Vjc = VjcT;
  p.Vjs = VjsT;

  double F = std::exp(getPropertyDouble("Xtb") * std::log(T2 / T1));
  p.Bf = getPropertyDouble("Bf") * F;
  p.Br = getPropertyDouble("Br") * F;
  // ln(IsT / Is), taken from the temperature law itself where Is = 0 leaves the quotient 0 / 0.
  double L = is > 0 ? std::log(IsT / is)
                    : xti * std::log(T2 / T1) - eg / (kBoverQ * T2) * (1 - T2 / T1);
  p.Ise = getPropertyDouble("Ise") / F * std::exp(L / getPropertyDouble("Ne")) * A;
  p.Isc = getPropertyDouble("Isc") / F * std::exp(L / getPropertyDouble("Nc")) * A;

  for (const char* n : {"Nf", "Nr", "Ne", "Nc"}) {
    double v = getPropertyDouble(n);
    if (v < 1)
      logprint(0, "WARNING: Unphysical model parameter %s = %g in BJT `%s'\n", n, v, getName());
  }
  if (getPropertyDouble("Vtf") < 0)
    logprint(0, "WARNING: Unphysical model parameter Vtf = %g in BJT `%s'\n",
             getPropertyDouble("Vtf"), getName());

  p.Cje = pnCapacitance_T(T1, T2, getPropertyDouble("Mje"), VjeT / vje,
                          getPropertyDouble("Cje")) * A;
  p.Cjc = pnCapacitance_T(T1, T2, getPropertyDouble("Mjc"), VjcT / vjc,
                          getPropertyDouble("Cjc")) * A;
  p.Cjs = pnCapacitance_T(T1, T2, getPropertyDouble("Mjs"), VjsT / vjs,
                          getPropertyDouble("Cjs")) * A;
  p.Rb = getPropertyDouble("Rb") / A;
  p.Re = getPropertyDouble("Re") / A;
  p.Rc = getPropertyDouble("Rc") / A;
  p.Rbm = getPropertyDouble("Rbm") / A;
  p.IKF = inverse(getPropertyDouble("Ikf") * A);
  p.IKR = inverse(getPropertyDouble("Ikr") * A);
  p.Irb = getPropertyDouble("Irb") * A;
  p.Itf = getPropertyDouble("Itf") * A;

  if (usableTemperatures(this, cirdef.type, T1, T2) &&
      usablePotential(this, cirdef.type, "Vje", VjeT, T2, p.Cje) &&
      usablePotential(this, cirdef.type, "Vjc", VjcT, T2, p.Cjc))
    usablePotential(this, cirdef.type, "Vjs", VjsT, T2, p.Cjs);
}

// The values every later stage uses, in the parameters: no stage after this looks a name up.
void bjt::readParameters(parameters& p) {
  p.Nf = getPropertyDouble("Nf");
  p.Nr = getPropertyDouble("Nr");
  p.VAF = inverse(getPropertyDouble("Vaf"));
  p.VAR = inverse(getPropertyDouble("Var"));
  p.Ne = getPropertyDouble("Ne");
  p.Nc = getPropertyDouble("Nc");
  p.T = celsius2kelvin(getPropertyDouble("Temp"));
  p.Ut = p.T * kBoverQ;
  p.VcritBE = pnCriticalVoltage(p.Is, p.Nf * p.Ut);
  p.VcritBC = pnCriticalVoltage(p.Is, p.Nr * p.Ut);

  p.Mje = getPropertyDouble("Mje");
  p.Mjc = getPropertyDouble("Mjc");
  p.Xcjc = getPropertyDouble("Xcjc");
  p.Mjs = getPropertyDouble("Mjs");
  p.Fc = getPropertyDouble("Fc");
  p.VTF = inverse(getPropertyDouble("Vtf"));
  p.Tf = getPropertyDouble("Tf");
  p.Xtf = getPropertyDouble("Xtf");
  p.Tr = getPropertyDouble("Tr");
  p.td = deg2rad(getPropertyDouble("Ptf")) * p.Tf;
  p.Kf = getPropertyDouble("Kf");
  p.Af = getPropertyDouble("Af");
  p.Ffe = getPropertyDouble("Ffe");
  p.Kb = getPropertyDouble("Kb");
  p.Ab = getPropertyDouble("Ab");
  p.Fb = getPropertyDouble("Fb");
}

void bjt::prepareDC() {
  allocMatrixMNA();
  parameters p = *par;
  initModel(p);
  readParameters(p);
  const char* type = getPropertyString("Type");
  polarity = type && std::strcmp(type, "pnp") == 0 ? -1 : 1;
  for (int s = 0; s < deviceStates(); s++) {
    deviceState(s);
    restartDC();
  }
  if (deviceStates() > 0) deviceState(0);
  if (deviceEnabled(cbcx.get())) cbcx.disableCapacitor(this);

  re.seriesResistor(this, "Re", "emitter", 2, p.Re);
  rc.seriesResistor(this, "Rc", "collector", 1, p.Rc);

  if (!(p.Rbm > 0)) p.Rbm = p.Rb;
  if (p.Rbm > p.Rb) p.Rbm = p.Rb;
  par = shared(p);
  if (par->Rbm != 0) {
    rb.seriesResistor(this, "Rbb", "base", 0, par->Rb);  // its scaled value follows Rbb later
    // baseResistance writes its stamp at every evaluation, and the charges read its voltages
    if (auto* r = dynamic_cast<resistor*>(rb.get())) r->setRewritten(true);
  } else {
    rb.disableResistor(this, 0);
    Rbb = 0;
  }

  // Without a base resistance the whole of Cjc sits at the base.
  double xcjc = par->Rbm != 0 ? par->Xcjc : 1;
  laws = lawsFor(par->Cje, par->Vje, par->Mje, par->Cjc * xcjc, par->Cjc * (1 - xcjc), par->Vjc,
                 par->Mjc, par->Fc, par->Cjs, par->Vjs, par->Mjs);
}

void bjt::initDC() {
  doTR = false;
  doHB = false;
  deviceStates(2, 1);
  prepareDC();
}

void bjt::restartDC() {
  deviceVar(0) = polarity * (getV(0) - getV(2)).real();
  deviceVar(1) = polarity * (getV(0) - getV(1)).real();
}

// ---- DC -------------------------------------------------------------------------------------

// Both junctions: the ideal and leakage base currents and the diffusion currents If and Ir.
inline __attribute__((always_inline)) void bjt::junctions() {
  double gtiny = Ube < -10 * par->Ut * par->Nf ? par->Is + par->Ise : 0;
  // a leakage current of 0 adds exact zeros: its junction is left out
  double IBEn = 0;
  gben = 0;
  pnJunctionBIP(Ube, par->Is, par->Ut * par->Nf, If, gif);
  if (par->Ise != 0) pnJunctionBIP(Ube, par->Ise, par->Ut * par->Ne, IBEn, gben);
  gbei = gif / par->Bf;
  IBEn += gtiny * Ube;
  gben += gtiny;
  Ibe = If / par->Bf + IBEn;

  gtiny = Ubc < -10 * par->Ut * par->Nr ? par->Is + par->Isc : 0;
  double IBCn = 0;
  gbcn = 0;
  pnJunctionBIP(Ubc, par->Is, par->Ut * par->Nr, Ir, gir);
  if (par->Isc != 0) pnJunctionBIP(Ubc, par->Isc, par->Ut * par->Nc, IBCn, gbcn);
  gbci = gir / par->Br;
  IBCn += gtiny * Ubc;
  gbcn += gtiny;
  Ibc = Ir / par->Br + IBCn;
}

// Rbb from the base current Ib (without the excess phase), stamped into the base resistor.
void bjt::baseResistance(double Ib) {
  if (par->Irb != 0) {
    double x = std::max(Ib / par->Irb, 1e-12);
    double z = (std::sqrt(1 + 144 / (pi * pi) * x) - 1) / 24 * pi * pi / std::sqrt(x);
    double tz = std::tan(z);
    Rbb = par->Rbm + 3 * (par->Rb - par->Rbm) * (tz - z) / z / (tz * tz);
  } else {
    Rbb = par->Rbm + (par->Rb - par->Rbm) / Qb;
  }
  // The base resistor comes before the transistor in the net, so this overwrites its own stamp.
  if (circuit* r = rb.get(); r && !doHB)
    twoTerminal([r](int row, int c, double g) { r->setY(row, c, g); }, 1 / Rbb);
}

// Inline in calcDC and calcTR, which hold the stamps until they write them.
inline __attribute__((always_inline)) void bjt::formDC(stamps<4>& s) {
  const double ube = polarity * (getV(0) - getV(2)).real();
  const double ubc = polarity * (getV(0) - getV(1)).real();
  Ube = pnVoltage(ube, deviceVar(0), par->Ut * par->Nf, par->VcritBE);
  deviceVar(0) = Ube;
  Ubc = pnVoltage(ubc, deviceVar(1), par->Ut * par->Nr, par->VcritBC);
  deviceVar(1) = Ubc;
  setLimited(Ube != ube || Ubc != ubc);
  Uce = Ube - Ubc;

  junctions();
  double gbe = gbei + gben, gbc = gbci + gbcn;
  double Ib = Ibe + Ibc;

  double Q1 = 1 / (1 - Ubc * par->VAF - Ube * par->VAR);
  double Q2 = If * par->IKF + Ir * par->IKR;
  double S = 1 + 4 * Q2, Sq = S > 0 ? std::sqrt(S) : 1;
  Qb = Q1 * (1 + Sq) / 2;
  dQbdUbe = Q1 * (Qb * par->VAR + gif * par->IKF / Sq);
  dQbdUbc = Q1 * (Qb * par->VAF + gir * par->IKR / Sq);

  if (doTR) {
    // Without an excess phase the call would only return, but the evaluation would keep its
    // values in memory across it. The quotient and product still round If.
    If /= Qb;
    if (par->td != 0) excessPhase(6, If, gif);
    If *= Qb;
  }

  It = (If - Ir) / Qb;
  gitf = (gif - It * dQbdUbe) / Qb;
  gitr = (-gir - It * dQbdUbc) / Qb;
  gm = gitf + gitr;
  go = -gitr;

  if (par->Rbm != 0) baseResistance(Ib);

  if (doHB) {
    s.i[0] = -polarity * (Ibe + Ibc);
    s.i[1] = polarity * (Ibc - It);
    s.i[2] = polarity * (Ibe + It);
  } else {
    double IeqB = Ibe - Ube * gbe, IeqC = Ibc - Ubc * gbc, IeqE = It - Ube * gm - Uce * go;
    s.i[0] = -polarity * (IeqB + IeqC);
    s.i[1] = polarity * (IeqC - IeqE);
    s.i[2] = polarity * (IeqB + IeqE);
  }
  s.i[3] = 0;

  s.y[0] = gbc + gbe;
  s.y[1] = -gbc;
  s.y[2] = -gbe;
  s.y[3] = 0;
  s.y[4] = -gbc + gm;
  s.y[5] = go + gbc;
  s.y[6] = -go - gm;
  s.y[7] = 0;
  s.y[8] = -gbe - gm;
  s.y[9] = -go;
  s.y[10] = gbe + go + gm;
  s.y[11] = 0;
  for (int c = 12; c < 16; c++) s.y[c] = 0;
}

void bjt::calcDC() {
  stamps<4> s;
  formDC(s);
  writeStamps(s);
}

void bjt::calcTR(double) { transientStage(); }

// Currents from the limited junction voltages, charges from the present (unlimited) ones.
// The DC stamps and the charges' companion stamps are formed together and written once. Also
// built for AVX2 (TEVO_FORMS), with the junctions, the charges and the transit time inline: that
// form spends fewer instructions on moving values between registers, and the evaluation, which
// mostly waits on its divisions and exponentials, has more of the next work in reach meanwhile,
// with no call across which it would keep its values in memory.
TEVO_FORMS void bjt::transientStage() {
  stamps<4> s;
  formDC(s);
  presentVoltages();
  loadOperatingPoints();
  charges();
  if (circuit* c = cbcx.get(); Rbb != 0 && c && c->isEnabled()) {
    // The capacitor's own polarity is +1: it gets the voltage and charge with the sign applied.
    c->clearI();
    c->clearY();
    c->transientCapacitance(0, 0, 1, Cbcx, polarity * Ubx, polarity * Qbcx);
  }
  transientCapacitanceOn<1, 4>(s.y, s.i, 0, 0, 2, Cbe, Ube, Qbe);
  transientCapacitanceOn<1, 4>(s.y, s.i, 2, 0, 1, Cbci, Ubc, Qbci);
  // a collector without substrate capacitance stamps exact zeros, and nothing reads its states
  if (!laws->collectorSubstrate.none())
    transientCapacitanceOn<1, 4>(s.y, s.i, 4, 3, 1, Ccs, Ucs, Qcs);
  transientCapacitanceCOn<1, 4>(s.y, s.i, 0, 2, 0, 1, dQbedUbc, Ubc);
  writeRealStamps(s);
}

// ---- operating points -------------------------------------------------------------------------

// The node the split-off capacitor hangs from: the outer base node while a base resistor is in
// the net, else the transistor's own base.
inline double bjt::outerBaseVoltage() const {
  if (circuit* c = cbcx.get(); c && c->isEnabled()) return c->getV(0).real();
  if (circuit* r = rb.get(); r && r->isEnabled()) return r->getV(0).real();
  return getV(0).real();
}

void bjt::saveOperatingPoints() {
  presentVoltages();
  setOperatingPoint("Vbe", Vbe);
  setOperatingPoint("Vbc", Vbc);
  setOperatingPoint("Vce", Vbe - Vbc);
  setOperatingPoint("Vcs", Ucs);
  setOperatingPoint("Vbx", Ubx);
  setOperatingPoint("gm", gm);
  setOperatingPoint("go", go);
  // The base resistor's small-signal and noise init stages read its value at this point.
  if (circuit* r = rb.get(); r && Rbb != 0) r->setScaledProperty("R", Rbb);
}

// Inline, as is the outer base voltage: the transient stage takes them at every iteration.
inline void bjt::presentVoltages() {
  Vbe = polarity * (getV(0) - getV(2)).real();
  Vbc = polarity * (getV(0) - getV(1)).real();
  Ucs = polarity * (getV(3) - getV(1)).real();
  Ubx = polarity * (outerBaseVoltage() - getV(1).real());
}

// The transit-time charge If Tff / Qb, Tff = Tf (1 + Xtf e^2 2 exp(Ubc / Vtf)), e = If / (If +
// Itf), and its derivatives. A reverse If with Itf > 0 takes e = 0 (the Itf term is a
// high-injection effect): If / (If + Itf) has a pole where If meets -Itf.
inline __attribute__((always_inline)) void bjt::transitTime() {
  double e = 1;  // without Itf the quotient's zero leaves 1, for an If with a value
  if (par->Itf != 0 || std::isnan(If)) e = (If > 0 || par->Itf == 0) ? 1 / (1 + par->Itf / If) : 0;
  // Without Xtf the exponential only scales zeros, which any positive finite value does alike
  const double x = Ubc * par->VTF;
  double Ex = par->Xtf == 0 && !std::isnan(x) ? 2.0 : 2 * std::exp(std::min(x, maxExponent));
  double Tff = par->Tf * (1 + par->Xtf * e * e * Ex);
  double dTffdUbe = par->Tf * par->Xtf * 2 * gif * par->Itf * e * e * e / (If * If) * Ex;
  Cbe += (If * dTffdUbe + Tff * (gif - If / Qb * dQbdUbe)) / Qb;
  Qbe += If * Tff / Qb;
  double dTffdUbc = par->Tf * par->Xtf * par->VTF * e * e * Ex;
  dQbedUbc = If / Qb * (dTffdUbc - Tff / Qb * dQbdUbc);
}

inline __attribute__((always_inline)) void bjt::charges() {
  depletion(Ube, laws->baseEmitter, Cbe, Qbe);
  dQbedUbc = 0;
  if (If != 0) transitTime();
  depletion(Ubc, laws->baseCollector, Cbci, Qbci);
  Cbci += par->Tr * gir;
  Qbci += par->Tr * Ir;
  depletion(Ubx, laws->outerBaseCollector, Cbcx, Qbcx);
  depletion(Ucs, laws->collectorSubstrate, Ccs, Qcs);
}

TEVO_FORMS void bjt::calcCharges() { charges(); }

void bjt::calcOperatingPoints() {
  calcCharges();
  setOperatingPoint("Cbe", Cbe);
  setOperatingPoint("Cbci", Cbci);
  setOperatingPoint("Cbcx", Cbcx);
  setOperatingPoint("Ccs", Ccs);
  setOperatingPoint("gmf", gitf);
  setOperatingPoint("gmr", gitr);
  setOperatingPoint("gmu", gbci + gbcn);
  setOperatingPoint("gpi", gbei + gben);
  setOperatingPoint("Rbb", Rbb);
  setOperatingPoint("Ibe", Ibe);
  setOperatingPoint("Ice", It);
}

} // namespace tevo
