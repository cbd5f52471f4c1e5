// The potentiometer's definition record and equations (conventions in potentiometer.h).
#include "models/behavioural/potentiometer.h"

#include <cmath>

namespace tevo {

namespace {
std::array required = requiredProperties(potentiometer::parameters);
std::array optional = temperatureProperty();

constexpr double absent = 1e15;  // an absent shunt, ohms
} // namespace

define_t potentiometer::cirdef = {"potentiometer", terminals, 0, 0, 1, required.data(),
                                  optional.data()};

potentiometer::sections potentiometer::resistances(double Temp) const {
  double theta = Rotation * pi / 180;
  double RT = (R_pot + 1e-6) * (1 + Temp_Coeff * (Temp - Tnom) / 1e6);
  double e = (Conformity + Linearity * std::sin(theta)) / 100;
  double taper = Taper_Coeff + e, error = 1 + e;
  // The 1e-20 keeps the quotient finite when Max_Rotation is 0: a Rotation of 0 then gives x = 0,
  // and one of 120 gives x = 1.2e22, whose negative upper section initializeModel refuses.
  double x = Rotation / (1e-20 + Max_Rotation);
  // With the defaults and Temp = Tnom, x = 0.5 and e = 0.00373, so both sections end as 5000.01 *
  // 1.00373, about 5018.7 ohms. At either end of the travel the 1e-6 leaves 0.01 ohm of a 10 kohm
  // track instead of a zero divisor.
  sections s{(1e-6 + x) * RT, (1.000001 - x) * RT, absent, absent, Contact_Res + 1e-6, e};
  if (LEVEL == 2)
    s.shuntLower = RT * taper;
  else if (LEVEL == 3)
    s.shuntUpper = RT * taper;
  // A zero Taper_Coeff also discards a shunt set just above, which would be e RT alone.
  if (Taper_Coeff == 0 || (LEVEL != 2 && LEVEL != 3)) {
    s.lower *= error;
    s.upper *= error;
    s.shuntLower = s.shuntUpper = absent;
  }
  return s;
}

// The ranges admit settings that leave a branch without a positive resistance; those are
// refused here rather than divided by.
void potentiometer::initializeModel() {
  sections s = resistances(getPropertyDouble("Temp"));
  struct {
    const char* what;
    double R;
  } branches[] = {{"the section at terminal 1", s.lower},
                  {"the section at terminal 3", s.upper},
                  {"the shunt at terminal 1", s.shuntLower},
                  {"the shunt at terminal 3", s.shuntUpper}};
  // The negated test refuses a NaN too. The contact is not listed because the range of Contact_Res
  // keeps it positive.
  for (const auto& b : branches)
    if (!(b.R > 0)) {
      cannotWork("%s comes to %g Ohm (Rotation %g of Max_Rotation %g, tracking error %g %%)",
                 b.what, b.R, Rotation, Max_Rotation, 100 * s.error);
      return;
    }
}

void potentiometer::calcVerilog() {
  double Temp = presentTemperature();
  sections s = resistances(Temp);
  // The indices follow the order of probes in the class.
  real V23 = probeVoltage(0), V03 = probeVoltage(1), V13 = probeVoltage(2);
  current(2, 3, V23 / s.upper);
  current(2, 3, V23 / s.shuntUpper);
  current(0, 3, V03 / s.lower);
  current(0, 3, V03 / s.shuntLower);
  current(1, 3, V13 / s.contact);
  double fourkT = fourKB * (Temp + 273.15);
  whiteNoiseSource(2, 3, fourkT / s.upper + fourkT / s.shuntUpper);
  whiteNoiseSource(0, 3, fourkT / s.lower + fourkT / s.shuntLower);
  whiteNoiseSource(1, 3, fourkT / s.contact);
}

} // namespace tevo
