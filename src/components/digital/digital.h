// The base of the logic gates: an ideal voltage source at the output whose voltage is a smooth
// function of the input voltages. The inputs draw no current.
//
// Conventions: terminal 0 is the output, terminals 1 .. n the inputs (input i is terminal i + 1);
// voltage source 0 drives the output terminal. Logic low is 0 V, logic high "V" volts. Each input
// passes the transfer X_i = tanh(TR (u_i / V - 0.5)), from -1 (low) to +1 (high), or its scaled
// form T_i = 0.999999999999 X_i, which keeps 1 +- T_i away from zero. D_i = TR (1 - X_i^2) is V
// times the slope of X_i, so that the derivatives g_i a gate writes come out in volts per volt.
//
// The delay "t" is a phase factor exp(-j 2 pi f t) in the small-signal stages and, in a transient
// analysis, a time shift: the output follows the inputs as they were t seconds earlier, read from
// the terminal histories, without linearisation. "V", "TR" and "t" are read when a stage is set
// up. The S-parameter transfer 2 g_i is the gain of the AC stamps: an incident wave a at an open
// input sets 2a there.
//
// A gate supplies calcOutput (the output voltage) and calcDerivatives (g_i for every input).
#ifndef TEVO_COMPONENTS_DIGITAL_H
#define TEVO_COMPONENTS_DIGITAL_H

#include <vector>

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class digital : public circuit {
public:
  // netlistType names the gate in its messages.
  explicit digital(const char* netlistType);

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcDC() override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;
  void calcTR(double t) override;
  void calcOperatingPoints() override;

  virtual void calcOutput() {}
  virtual void calcDerivatives() {}

  double getOutputVoltage() const { return outputVoltage; }
  double getDerivative(int i) const { return derivatives[i]; }

protected:
  int inputs() const { return getSize() - 1; }
  // u_i: the latest solution, or in a delayed transient the voltage at lookupTime.
  double getVin(int i) const;
  double calcTransferX(int i) const;
  double calcTransfer(int i) const;
  double calcDerivativeX(int i) const;
  double calcDerivative(int i) const;
  // The sums sign = +1: S+ = sum of 2 / (1 + T_j), sign = -1: S- = sum of 2 / (1 - T_j).
  double transferSum(int sign) const;
  // g_i = gain 2 n D_i / ((1 + sign T_i) S)^2 with S the sum of that sign: the derivatives of
  // the gates built on S+ (AND, NAND) and S- (OR, NOR), gain +1 or -1.
  void sumDerivatives(int sign, double gain);
  // The product of -X_j over every input but skip (-1: all of them).
  double negatedProduct(int skip) const;

  std::vector<double> derivatives;  // g_i
  double outputVoltage = 0;
  double V = 1, TR = 10;

private:
  void readParameters();
  // A gate without inputs or with a high level of 0 V has no transfer: it says so.
  void checkParameters();

  const char* typeName;
  double delay = 0;
  double lookupTime = 0;
  bool delayed = false;
  bool workable = false;
};

} // namespace tevo

#endif
