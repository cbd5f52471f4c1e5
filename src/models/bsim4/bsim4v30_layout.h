// The layout functions of the BSIM4v3.0 MOSFET: finger counts, junction perimeters and areas,
// diffusion end and total resistances and the forward limiting voltage of a junction diode, each
// in a value form and a derivative form (d_ after the prefix). A derivative form takes the value
// arguments and then one derivative per argument, and returns the directional derivative: the sum
// over the arguments of the partial derivative times the given derivative, in argument order.
//
// Both devices have their own copies, bsim4v30nMOS_... and bsim4v30pMOS_..., which behave alike;
// _max and its partial derivatives serve both. Lengths in metres, resistances in ohms. Warnings
// (an unmatched GEO or RGEO mode, a zero total resistance, a zero side-contact length) go to the
// standard output as two writes, the text and then the line end; a derivative form repeats the
// warnings of the inner functions once per inner call.
#ifndef TEVO_MODELS_BSIM4V30_LAYOUT_H
#define TEVO_MODELS_BSIM4V30_LAYOUT_H

namespace tevo {

double _max(double x, double y);
double _d0_max(double x, double y);
double _d1_max(double x, double y);

#define TEVO_BSIM4V30_LAYOUT(P)                                                                 \
  double P##get_nuintd(double fingers, double minMode);                                        \
  double P##get_nuendd(double fingers, double minMode);                                        \
  double P##get_nuints(double fingers, double minMode);                                        \
  double P##get_nuends(double fingers, double minMode);                                        \
  double P##d_get_nuintd(double fingers, double minMode, double dFingers, double dMinMode);    \
  double P##d_get_nuendd(double fingers, double minMode, double dFingers, double dMinMode);    \
  double P##d_get_nuints(double fingers, double minMode, double dFingers, double dMinMode);    \
  double P##d_get_nuends(double fingers, double minMode, double dFingers, double dMinMode);    \
  double P##get_ps(double fingers, double geoMode, double minMode, double junctionWidth,       \
                   double dmcg, double dmci, double dmdg);                                     \
  double P##get_pd(double fingers, double geoMode, double minMode, double junctionWidth,       \
                   double dmcg, double dmci, double dmdg);                                     \
  double P##get_as(double fingers, double geoMode, double minMode, double junctionWidth,       \
                   double dmcg, double dmci, double dmdg);                                     \
  double P##get_ad(double fingers, double geoMode, double minMode, double junctionWidth,       \
                   double dmcg, double dmci, double dmdg);                                     \
  double P##d_get_ps(double fingers, double geoMode, double minMode, double junctionWidth,     \
                     double dmcg, double dmci, double dmdg, double dFingers, double dGeoMode,  \
                     double dMinMode, double dJunctionWidth, double dDmcg, double dDmci,       \
                     double dDmdg);                                                            \
  double P##d_get_pd(double fingers, double geoMode, double minMode, double junctionWidth,     \
                     double dmcg, double dmci, double dmdg, double dFingers, double dGeoMode,  \
                     double dMinMode, double dJunctionWidth, double dDmcg, double dDmci,       \
                     double dDmdg);                                                            \
  double P##d_get_as(double fingers, double geoMode, double minMode, double junctionWidth,     \
                     double dmcg, double dmci, double dmdg, double dFingers, double dGeoMode,  \
                     double dMinMode, double dJunctionWidth, double dDmcg, double dDmci,       \
                     double dDmdg);                                                            \
  double P##d_get_ad(double fingers, double geoMode, double minMode, double junctionWidth,     \
                     double dmcg, double dmci, double dmdg, double dFingers, double dGeoMode,  \
                     double dMinMode, double dJunctionWidth, double dDmcg, double dDmci,       \
                     double dDmdg);                                                            \
  double P##get_vjm(double slopeVoltage, double limitCurrent, double saturationCurrent,        \
                    double breakdownFactor);                                                   \
  double P##d_get_vjm(double slopeVoltage, double limitCurrent, double saturationCurrent,      \
                      double breakdownFactor, double dSlopeVoltage, double dLimitCurrent,      \
                      double dSaturationCurrent, double dBreakdownFactor);                     \
  double P##get_rendi(double junctionWidth, double sheetResistance, double dmcg, double dmci,  \
                      double dmdg, double endCount, double rgeoMode, double sourceFlag);       \
  double P##get_renda(double junctionWidth, double sheetResistance, double dmcg, double dmci,  \
                      double dmdg, double endCount, double rgeoMode, double sourceFlag);       \
  double P##d_get_rendi(double junctionWidth, double sheetResistance, double dmcg,             \
                        double dmci, double dmdg, double endCount, double rgeoMode,            \
                        double sourceFlag, double dJunctionWidth, double dSheetResistance,     \
                        double dDmcg, double dDmci, double dDmdg, double dEndCount,            \
                        double dRgeoMode, double dSourceFlag);                                 \
  double P##d_get_renda(double junctionWidth, double sheetResistance, double dmcg,             \
                        double dmci, double dmdg, double endCount, double rgeoMode,            \
                        double sourceFlag, double dJunctionWidth, double dSheetResistance,     \
                        double dDmcg, double dDmci, double dDmdg, double dEndCount,            \
                        double dRgeoMode, double dSourceFlag);                                 \
  double P##get_rtot(double fingers, double geoMode, double rgeoMode, double minMode,          \
                     double junctionWidth, double sheetResistance, double dmcg, double dmci,   \
                     double dmdg, double sourceFlag);                                          \
  double P##d_get_rtot(double fingers, double geoMode, double rgeoMode, double minMode,        \
                       double junctionWidth, double sheetResistance, double dmcg, double dmci, \
                       double dmdg, double sourceFlag, double dFingers, double dGeoMode,       \
                       double dRgeoMode, double dMinMode, double dJunctionWidth,               \
                       double dSheetResistance, double dDmcg, double dDmci, double dDmdg,      \
                       double dSourceFlag);

TEVO_BSIM4V30_LAYOUT(bsim4v30nMOS_)
TEVO_BSIM4V30_LAYOUT(bsim4v30pMOS_)

} // namespace tevo

#endif
