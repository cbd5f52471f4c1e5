// The MOSFET's definition record, parameter derivation, DC and transient stages and bias
// operating points (conventions in mosfet.h; capacitances, small signal, noise and the gate-charge
// averages in mosfet_signal.cpp).
#include "components/devices/mosfet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "components/devices/transistor.h"
#include "data/logging.h"

namespace tevo {

using namespace device;

namespace {

// Derives the electrical parameters of a four-terminal MOSFET from its process and geometry data,
// then evaluates its bias and transient stages. initModel does the derivation and readParameters
// copies the results into members for the later stages. For an iteration, formDC reads the node
// voltages, has them limited, evaluates the bulk junctions and the channel, and fills a local set
// of stamps. calcDC writes that set as it is, while calcTR first adds the companion stamps of five
// charges. The channel is computed in the frame of whichever terminal acts as the source, and
// formDC maps it back to the real drain and source.
property_t required[] = {
    {"Is", PROP_REAL, {1e-14, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"N", PROP_REAL, {1, PROP_NO_STR}, {'[', 0.1, 100, ']', {nullptr}}},
    {"Vt0", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    {"Lambda", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Kp", PROP_REAL, {2e-5, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Gamma", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Phi", PROP_REAL, {0.6, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
// For several entries 0 means "not given" rather than a value: initModel then derives Cj from
// Nsub, and Cbd and Cbs from Cj and the junction areas.
property_t optional[] = {
    {"Rd", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Rs", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Rg", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"L", PROP_REAL, {1e-4, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"Ld", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"W", PROP_REAL, {1e-4, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    {"Tox", PROP_REAL, {1e-7, PROP_NO_STR}, {']', 0, 1, ']', {nullptr}}},
    {"Cgso", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cgdo", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cgbo", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cbd", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cbs", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Pb", PROP_REAL, {0.8, PROP_NO_STR}, {']', 0, 10, ']', {nullptr}}},
    {"Mj", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Fc", PROP_REAL, {0.5, PROP_NO_STR}, {'[', 0, 1, '[', {nullptr}}},
    {"Cjsw", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Mjsw", PROP_REAL, {0.33, PROP_NO_STR}, {'[', 0, 1, ']', {nullptr}}},
    {"Tt", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Kf", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Af", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ffe", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nsub", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nss", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Tpg", PROP_INT, {1, PROP_NO_STR}, {'[', -1, 1, ']', {nullptr}}},
    {"Uo", PROP_REAL, {600, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Rsh", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nrd", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Nrs", PROP_REAL, {1, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Cj", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Js", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ad", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"As", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Pd", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Ps", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Tnom", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"Type", PROP_STR, {0, "nfet"}, {'.', 0, 0, '.', {"nfet", "pfet", nullptr}}},
    {"capModel", PROP_INT, {2, PROP_NO_STR}, {'[', 1, 2, ']', {nullptr}}},
    PROP_NO_PROP,
};

const double epsOx = 3.45313324863e-11;           // F/m, 3.9 eps0
const double twoQepsSi = 3.3195174304512164e-29;  // 2 q eps_Si
const double qepsSi = 1.6597587152256082e-29;     // q eps_Si
const double ni = 1.45e16;                        // intrinsic density of silicon, 1/m^3
const double Ut290 = 0.02499029564552015;          // thermal voltage at 290 K

} // namespace

define_t mosfet::cirdef = {"MOSFET", 4, 0, 0, 1, required, optional};

mosfet::mosfet() : circuit(4) {
  type = kind::mosfet;
  setNonLinear(true);
}

// ---- initialisation ---------------------------------------------------------------------------

void mosfet::initModel() {
  double T2 = celsius2kelvin(getPropertyDouble("Temp"));
  double T1 = celsius2kelvin(getPropertyDouble("Tnom"));
  const char* type = getPropertyString("Type");
  // Set this early: the threshold derivation below uses it, and so does restartDC, which initDC
  // calls right after initModel. Anything but "pfet", null included, counts as n-type.
  polarity = type && std::strcmp(type, "pfet") == 0 ? -1 : 1;
  const double p = polarity;

  double L = getPropertyDouble("L"), Ld = getPropertyDouble("Ld"), W = getPropertyDouble("W");
  Leff = L - 2 * Ld;
  // Leff divides in Beta and must be positive. With L = 1e-4 and Ld = 6e-5 the difference is
  // -2e-5, so the drawn length is used instead.
  if (Leff <= 0) {
    logprint(1, "WARNING: effective MOSFET channel length %g <= 0, set to L = %g\n", Leff, L);
    Leff = L;
  }
  double Tox = getPropertyDouble("Tox");
  if (Tox > 0) {
    // Capacitance per unit area for now: a Tox of 1e-7 gives 3.45e-4 F/m^2. The transconductance
    // and threshold formulas below need it in this form.
    Cox = epsOx / Tox;
  } else {
    logprint(1, "WARNING: disabling gate oxide capacitance, Cox = 0\n");
    Cox = 0;
  }

  // This is (T1 / T2)^1.5, so Kp and Uo fall as the device heats: from 300 K to 400 K the factor
  // is about 0.65.
  double F = std::exp(1.5 * std::log(T1 / T2));
  double Kp = getPropertyDouble("Kp") * F, Uo = getPropertyDouble("Uo") * F;
  setScaledProperty("Kp", Kp);
  setScaledProperty("Uo", Uo);
  // A positive Kp wins over Uo and Tox, which matter for Beta only when Kp is 0.
  if (Kp > 0) {
    Beta = Kp * W / Leff;
  } else if (Cox > 0 && Uo > 0) {
    // The 1e-4 converts Uo from cm^2 to m^2. With Uo = 600 and Cox = 3.45e-4 the product is 0.06 *
    // 3.45e-4 = 2.07e-5, before the factor W / Leff.
    Beta = Uo * 1e-4 * Cox * W / Leff;
  } else {
    logprint(1, "WARNING: adjust Tox, Uo or Kp to get a valid transconductance coefficient\n");
    Beta = 2e-5 * W / Leff;
  }

  Phi = pnPotential_T(T1, T2, getPropertyDouble("Phi"), 1.16);
  double Nsub = getPropertyDouble("Nsub");
  setScaledProperty("Phi", Phi);
  if (Phi <= 0) {
    if (Nsub <= 0) {
      logprint(1, "WARNING: adjust Nsub or Phi to get a valid surface potential\n");
      Phi = 0.6;
    } else if (Nsub * 1e6 < ni) {
      logprint(1, "WARNING: substrate doping less than instrinsic density, adjust Nsub >= %g\n",
               ni / 1e6);
      Phi = 0.6;
    } else {
      // Nsub is per cm^3 and ni per m^3, hence the 1e6. For Nsub = 1e15 the logarithm of 1e21 /
      // 1.45e16 is about 11.14, and Phi becomes 0.557 V.
      Phi = 2 * Ut290 * std::log(Nsub * 1e6 / ni);
    }
  }
  // channel() divides by this root, so a Phi of zero would not do there.
  Sphi = std::sqrt(Phi);

  Ga = getPropertyDouble("Gamma");
  if (Ga < 0) {
    if (Cox > 0 && Nsub > 0) {
      Ga = std::sqrt(twoQepsSi * Nsub * 1e6) / Cox;
    } else {
      logprint(1, "WARNING: adjust Tox, Nsub or Gamma to get a valid bulk threshold\n");
      Ga = 0;
    }
  }

  Vto = getPropertyDouble("Vt0");
  // A Vt0 of exactly 0, which is also the default, asks for a threshold derived from the gate
  // material, oxide charge and doping.
  if (Vto == 0) {
    double Tpg = getPropertyDouble("Tpg"), Nss = getPropertyDouble("Nss");
    double Eg = Egap(celsius2kelvin(getPropertyDouble("Temp")), 1.16);
    double wf = Tpg != 0 ? 4.15 + Eg / 2 - p * Tpg * Eg / 2 : 4.1;
    // For an n-type device with Tpg = 1 the terms reduce to -(Eg + Phi) / 2: with Eg = 1.12 and
    // Phi = 0.6 that is -0.86 V.
    double PhiMS = wf - (4.15 + Eg / 2 + p * Phi / 2);
    if (Nss < 0 || Cox <= 0) {
      logprint(1, "WARNING: adjust Tox, Nss or Vt0 to get a valid threshold voltage\n");
      Vto = 0;
    } else {
      // The factor 10000 converts Nss from per cm^2 to per m^2, to match the Cox per area.
      // Continuing the example with Nss = 0 and Ga = 0, Vto = -0.86 + 0.6 = -0.26 V.
      Vto = PhiMS - Nss * q * 10000 / Cox + p * (Phi + Ga * std::sqrt(Phi));
    }
  }

  // From here on Cox is the total gate capacitance in farads. Code that needs the value per area
  // has to stand above this line.
  Cox = Cox * W * Leff;

  RdTotal = getPropertyDouble("Rd");
  RsTotal = getPropertyDouble("Rs");
  double Rsh = getPropertyDouble("Rsh");
  // The sheet resistance adds to the given resistances instead of replacing them: Rd = 5, Rsh = 10
  // and Nrd = 2 give 25 ohms. Rd and Rs themselves stay unchanged, so initDC must use the totals.
  if (Rsh > 0) {
    double Nrd = getPropertyDouble("Nrd"), Nrs = getPropertyDouble("Nrs");
    if (Nrd > 0) RdTotal += Rsh * Nrd;
    if (Nrs > 0) RsTotal += Rsh * Nrs;
  }

  double Cj = getPropertyDouble("Cj"), Pb0 = getPropertyDouble("Pb");
  double PbT = pnPotential_T(T1, T2, Pb0, 1.16);
  double F1 = pnCapacitance_F(T1, T2, getPropertyDouble("Mj"), PbT / Pb0);
  double F2 = pnCapacitance_F(T1, T2, getPropertyDouble("Mjsw"), PbT / Pb0);
  setScaledProperty("Pb", PbT);
  if (Cj <= 0) {
    if (PbT > 0 && Nsub >= 0) {
      // Depletion capacitance per area from the doping: Nsub = 1e15 and PbT = 0.8 give about
      // 1.02e-4 F/m^2. An Nsub of 0 passes the test and gives 0 without a warning.
      Cj = std::sqrt(qepsSi * Nsub * 1e6 / 2 / PbT);
    } else {
      logprint(1, "WARNING: adjust Pb, Nsub or Cj to get a valid square junction capacitance\n");
      Cj = 0;
    }
  }
  Cj = Cj * F1;
  setScaledProperty("Cj", Cj);

  double Cbd = getPropertyDouble("Cbd") * F1;
  // An absolute Cbd takes precedence over the area. Cj already carries F1 here, so the fallback
  // must not apply it again.
  if (Cbd <= 0) Cbd = Cj * getPropertyDouble("Ad");
  double Cbs = getPropertyDouble("Cbs") * F1;
  if (Cbs <= 0) Cbs = Cj * getPropertyDouble("As");
  setScaledProperty("Cbd", Cbd);
  setScaledProperty("Cbs", Cbs);
  double Cjsw = getPropertyDouble("Cjsw") * F2;
  // The sidewall parts are stored with setProperty, not setScaledProperty, and readParameters
  // fetches them with the matching getter. Isd and Iss below work the same way.
  setProperty("Cbds", Cjsw * getPropertyDouble("Pd"));
  setProperty("Cbss", Cjsw * getPropertyDouble("Ps"));

  // At T1 = T2 the two gap terms cancel, the exponent is 0 and the factor is 1.
  double F3 = std::exp(-QoverkB / T2 * (T2 / T1 * Egap(T1, 1.16) - Egap(T2, 1.16)));
  double Is = getPropertyDouble("Is") * F3, Js = getPropertyDouble("Js") * F3;
  double Ad = getPropertyDouble("Ad"), As = getPropertyDouble("As");
  // Without a current density the area gives no current: Is stands for the junction.
  setProperty("Isd", Js * Ad > 0 ? Js * Ad : Is);
  // Source and drain choose separately, so one side can use Js times its area while the other
  // falls back to Is.
  setProperty("Iss", Js * As > 0 ? Js * As : Is);

  logprint(1, "NOTIFY: Cox=%g, Beta=%g Ga=%g, Phi=%g, Vto=%g\n", Cox, Beta, Ga, Phi, Vto);

  if (usableTemperatures(this, cirdef.type, T1, T2))
    usablePotential(this, cirdef.type, "Pb", PbT, T2,
                    Cbd + Cbs + Cjsw * (getPropertyDouble("Pd") + getPropertyDouble("Ps")));
}

// The values every later stage uses, in members: no stage after this looks a name up.
void mosfet::readParameters() {
  Isd = getPropertyDouble("Isd");
  Iss = getPropertyDouble("Iss");
  N = getPropertyDouble("N");
  Lambda = getPropertyDouble("Lambda");
  T = celsius2kelvin(getPropertyDouble("Temp"));
  Ute = T * kBoverQ * N;
  // The two bulk junctions can have different saturation currents, so each has its own critical
  // voltage, unlike the shared Ute.
  VcritS = pnCriticalVoltage(Iss, Ute);
  VcritD = pnCriticalVoltage(Isd, Ute);
  Cbd0 = getScaledProperty("Cbd");
  Cbs0 = getScaledProperty("Cbs");
  Pb = getScaledProperty("Pb");
  Cbds = getPropertyDouble("Cbds");
  Cbss = getPropertyDouble("Cbss");
  Cgso = getPropertyDouble("Cgso");
  Cgdo = getPropertyDouble("Cgdo");
  Cgbo = getPropertyDouble("Cgbo");
  Mj = getPropertyDouble("Mj");
  Mjsw = getPropertyDouble("Mjsw");
  Fc = getPropertyDouble("Fc");
  bulkDrain = depletionLaw(Cbd0, Pb, Mj, Fc);
  sidewallDrain = depletionLaw(Cbds, Pb, Mjsw, Fc);
  bulkSource = depletionLaw(Cbs0, Pb, Mj, Fc);
  sidewallSource = depletionLaw(Cbss, Pb, Mjsw, Fc);
  Tt = getPropertyDouble("Tt");
  W = getPropertyDouble("W");
  Kf = getPropertyDouble("Kf");
  Af = getPropertyDouble("Af");
  Ffe = getPropertyDouble("Ffe");
  capModel = getPropertyInteger("capModel");
}

// The order counts: the state table has to exist before restartDC fills it, and initModel sets the
// polarity restartDC multiplies by, the scaled values readParameters fetches and the totals for
// the resistors.
void mosfet::initDC() {
  deviceStates(5, 1);
  allocMatrixMNA();
  initModel();
  restartDC();
  readParameters();
  sourceResistor.seriesResistor(this, "Rs", "source", 2, RsTotal);
  gateResistor.seriesResistor(this, "Rg", "gate", 0, getPropertyDouble("Rg"));
  drainResistor.seriesResistor(this, "Rd", "drain", 1, RdTotal);
}

// The limiting references in the normalised voltages that calcDC compares them with:
// 0 Ubs, 1 Ubd, 2 Ugs, 3 Ugd, 4 Uds.
void mosfet::restartDC() {
  double ugd = polarity * (getV(0) - getV(1)).real(), ugs = polarity * (getV(0) - getV(2)).real();
  deviceVar(0) = polarity * (getV(3) - getV(2)).real();
  deviceVar(1) = polarity * (getV(3) - getV(1)).real();
  deviceVar(2) = ugs;
  deviceVar(3) = ugd;
  deviceVar(4) = ugs - ugd;
}

void mosfet::initAC() { allocMatrixMNA(); }

// ---- DC -------------------------------------------------------------------------------------

// Gate and drain-source limiting by the direction of the step's Uds, then the junction on the
// side that acts as the source.
void mosfet::limit() {
  // Vto carries the sign of the device type; the product is the threshold in normalised voltages.
  // A "pfet" with Vt0 = -1 gets +1.
  const double vth = Vto * polarity;
  bool limited = false;
  // The flag stays set once a limiter has changed its input, whatever the later ones do.
  auto track = [&limited](double in, double out) {
    limited = limited || in != out;
    return out;
  };
  // Ugs is limited with Ugd held, then Uds is recomputed and limited, and Ugd follows from the
  // two. Ugs - Ugd = Uds therefore holds on exit.
  if (Uds >= 0) {
    Ugs = track(Ugs, fetVoltage(Ugs, deviceVar(2), vth));
    Uds = Ugs - Ugd;
    Uds = track(Uds, fetVoltageDS(Uds, deviceVar(4)));
    Ugd = Ugs - Uds;
  } else {
    Ugd = track(Ugd, fetVoltage(Ugd, deviceVar(3), vth));
    Uds = Ugs - Ugd;
    // fetVoltageDS is given the drop as seen from the acting source, so both the new value and its
    // reference are negated, and the result is turned back afterwards.
    Uds = track(-Uds, fetVoltageDS(-Uds, -deviceVar(4)));
    Uds = -Uds;
    Ugs = Ugd + Uds;
  }
  // Tests the limited Uds, which can differ from the one tested above. Only the junction at the
  // acting source is limited; the other follows from Uds, so that Ubs - Ubd = Uds.
  if (Uds >= 0) {
    Ubs = track(Ubs, pnVoltage(Ubs, deviceVar(0), Ute, VcritS));
    Ubd = Ubs - Uds;
  } else {
    Ubd = track(Ubd, pnVoltage(Ubd, deviceVar(1), Ute, VcritD));
    Ubs = Ubd + Uds;
  }
  // The references are replaced only now, after the limiters have read the previous iteration's
  // values.
  deviceVar(2) = Ugs;
  deviceVar(3) = Ugd;
  deviceVar(1) = Ubd;
  deviceVar(4) = Uds;
  deviceVar(0) = Ubs;
  setLimited(limited);
}

// The square-law channel in the frame where the source is the lower of drain and source.
void mosfet::channel() {
  const bool forward = Uds >= 0;
  direction = forward ? 1 : -1;
  double Upn = forward ? Ubs : Ubd;
  // For bulk voltages above 0 the root continues as its tangent at 0, so value and slope are
  // continuous there and no negative number reaches sqrt. With Phi = 0.6 the tangent reaches 0 at
  // Upn = 1.2, and std::max holds it there.
  double Sarg = Upn <= 0 ? std::sqrt(Phi - Upn) : std::max(0.0, Sphi - Upn / Sphi / 2);
  // Reverse bulk bias raises the threshold: with Phi = 0.6, Ga = 0.5 and Upn = -2.4, Sarg is 1.732
  // against Sphi 0.775, a shift of 0.48 V.
  UonN = Vto * polarity + Ga * (Sarg - Sphi);
  double Ugst = (forward ? Ugs : Ugd) - UonN;
  // dUon/dUpn over -Ga: the slope of whichever branch Sarg took (0 where it is held at 0).
  double body = Sarg == 0 ? 0 : Upn <= 0 ? Ga / Sarg / 2 : Ga / Sphi / 2;
  Ids = gm = gds = gmb = 0;
  if (Ugst > 0) {
    double Ud = Uds * direction, b = Beta * (1 + Lambda * Ud);
    // The two regions meet at Ud = Ugst. With Beta 2e-5, Lambda 0 and Ugst 2, Ud = 1 gives 2e-5 *
    // 1 * 1.5 = 30 uA, and Ud = 3 gives 2e-5 * 4 / 2 = 40 uA.
    if (Ud < Ugst) {
      Ids = b * Ud * (Ugst - Ud / 2);
      gm = b * Ud;
      gds = b * (Ugst - Ud) + Lambda * Beta * Ud * (Ugst - Ud / 2);
    } else {
      Ids = b * Ugst * Ugst / 2;
      gm = b * Ugst;
      gds = Lambda * Beta * Ugst * Ugst / 2;
    }
    gmb = gm * body;
  }
  UdsatN = std::max(Ugst, 0.0);
  Udsat = polarity * UdsatN;
  // Only the current takes the direction's sign here. gm, gds and gmb stay in the acting source's
  // frame, and formDC places them accordingly.
  Ids = direction * Ids;
  Uon = polarity * UonN;
}

// Inline in calcDC and calcTR, which hold the stamps until they write them.
inline __attribute__((always_inline)) void mosfet::formDC(stamps<4>& s) {
  Ugd = polarity * (getV(0) - getV(1)).real();
  Ugs = polarity * (getV(0) - getV(2)).real();
  Ubs = polarity * (getV(3) - getV(2)).real();
  Ubd = polarity * (getV(3) - getV(1)).real();
  Uds = Ugs - Ugd;
  // Must come before any current is evaluated: it replaces the voltages just read with the limited
  // ones.
  limit();

  pnJunctionMOS(Ubs, Iss, Ute, Ibs, gbs);
  // Adds a conductance numerically equal to Iss across the junction. Current and slope are changed
  // together, so the tangent taken below stays exact.
  Ibs += Iss * Ubs;
  gbs += Iss;
  pnJunctionMOS(Ubd, Isd, Ute, Ibd, gbd);
  Ibd += Isd * Ubd;
  gbd += Isd;

  channel();

  // Reversed, the current runs from source to drain and falls as the gate-drain and bulk-drain
  // voltages rise: its transconductances enter with the direction's sign.
  const bool forward = direction > 0;
  // The right-hand side takes I - g * U of each branch, because the matrix times the node voltages
  // provides g * U.
  double IeqBD = Ibd - gbd * Ubd, IeqBS = Ibs - gbs * Ubs;
  gmForward = forward ? gm + gmb : 0;
  gmReverse = forward ? 0 : gm + gmb;
  double IeqDS = forward ? Ids - gm * Ugs - gmb * Ubs - gds * Uds
                         : Ids + gm * Ugd + gmb * Ubd - gds * Uds;
  const double gmd = direction * gm, gmbd = direction * gmb;

  // The gate carries no direct current, so its entry and its matrix row start at zero; calcTR adds
  // the charge currents to them.
  s.i[0] = 0;
  s.i[1] = polarity * (IeqBD - IeqDS);
  s.i[2] = polarity * (IeqBS + IeqDS);
  s.i[3] = polarity * (-IeqBD - IeqBS);

  for (int c = 0; c < 4; c++) s.y[c] = 0;
  // The matrix is stored by rows, index 4 * row + column, in the order gate, drain, source, bulk.
  // This is the drain row; in reverse gmd is negative and gmReverse moves the controlling voltage
  // to the drain. Each row sums to zero.
  s.y[4] = gmd;
  s.y[5] = gds + gbd + gmReverse;
  s.y[6] = -gds - gmForward;
  s.y[7] = gmbd - gbd;
  s.y[8] = -gmd;
  s.y[9] = -gds - gmReverse;
  s.y[10] = gbs + gds + gmForward;
  s.y[11] = -gbs - gmbd;
  s.y[12] = 0;
  s.y[13] = -gbd;
  s.y[14] = -gbs;
  s.y[15] = gbs + gbd;
}

void mosfet::calcDC() {
  stamps<4> s;
  formDC(s);
  writeStamps(s);
}

// Currents from the limited voltages, capacitances and charges from the present (unlimited)
// ones; the gate charges follow the chosen average of Meyer's capacitances. The DC stamps and
// the charges' companion stamps are formed together and written once.
void mosfet::calcTR(double) {
  stamps<4> s;
  formDC(s);
  // Selects the averaging for the call to calcCapacitances below and is put back to 0 right after
  // it, so the choice does not carry over to later calls.
  chargeMode = capModel;
  presentVoltages();
  // Besides replacing the limited voltages, this sets Ugb, which formDC leaves untouched and the
  // gate-bulk charge needs.
  loadOperatingPoints();
  calcCapacitances();
  chargeMode = 0;
  // The number after s.i is the charge's first state: 8 and 10 for the bulk junctions, 0, 4 and 12
  // for the gate. These positions must not overlap, since each charge keeps its own history there.
  transientCapacitanceOn<1, 4>(s.y, s.i, 8, 3, 1, CbdOp, Ubd, Qbd);
  transientCapacitanceOn<1, 4>(s.y, s.i, 10, 3, 2, CbsOp, Ubs, Qbs);
  transientCapacitanceOn<1, 4>(s.y, s.i, 0, 0, 1, Cgd, Ugd, Qgd);
  transientCapacitanceOn<1, 4>(s.y, s.i, 4, 0, 2, Cgs, Ugs, Qgs);
  transientCapacitanceOn<1, 4>(s.y, s.i, 12, 0, 3, Cgb, Ugb, Qgb);
  writeRealStamps(s);
}

// ---- bias operating points --------------------------------------------------------------------

void mosfet::saveOperatingPoints() {
  presentVoltages();
  setOperatingPoint("Vgs", Vgs);
  setOperatingPoint("Vgd", Vgd);
  setOperatingPoint("Vbs", Vbs);
  setOperatingPoint("Vbd", Vbd);
  setOperatingPoint("Vds", Vgs - Vgd);
  // The source voltage cancels in the difference, leaving gate minus bulk.
  setOperatingPoint("Vgb", Vgs - Vbs);
}

// Overwrites the limited voltages, so the currents must have been formed before this is called.
void mosfet::loadOperatingPoints() {
  Ugs = Vgs;
  Ugd = Vgd;
  Ubs = Vbs;
  Ubd = Vbd;
  Uds = Vgs - Vgd;
  Ugb = Vgs - Vbs;
}

void mosfet::presentVoltages() {
  // Polarity makes a "pfet" look like an "nfet": a gate 3 V below the source is stored as Vgs = 3.
  Vgs = polarity * (getV(0) - getV(2)).real();
  Vgd = polarity * (getV(0) - getV(1)).real();
  Vbs = polarity * (getV(3) - getV(2)).real();
  Vbd = polarity * (getV(3) - getV(1)).real();
}

} // namespace tevo
