// The logic gates "Inv", "Buf", "AND", "OR", "NAND", "NOR", "XOR" and "XNOR": the output voltage
// as a smooth expression of the transfers X_i (T_i) of the gate base (digital.h) and its
// derivative g_i with respect to every input voltage, in volts per volt.
//
// Terminal 0 is the output, the others the inputs: two terminals for the inverter and the
// buffer, as many as the netlist line gives for the others. With S+ = sum of 2 / (1 + T_j) and
// S- = sum of 2 / (1 - T_j): AND = V n / S+, NAND = V - AND, NOR = V n / S-, OR = V - NOR. XOR
// is V/2 (1 - P) with P the product of -X_j, high for an odd number of high inputs, and XNOR its
// complement V/2 (1 + P) for any number of inputs.
#ifndef TEVO_COMPONENTS_GATES_H
#define TEVO_COMPONENTS_GATES_H

#include "components/digital/digital.h"

namespace tevo {

class inverter : public digital {
public:
  inverter();
  static circuit* create() { return new inverter(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

class buffer : public digital {
public:
  buffer();
  static circuit* create() { return new buffer(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

class logicand : public digital {
public:
  logicand();
  static circuit* create() { return new logicand(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

class logicnand : public digital {
public:
  logicnand();
  static circuit* create() { return new logicnand(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

class logicor : public digital {
public:
  logicor();
  static circuit* create() { return new logicor(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

class logicnor : public digital {
public:
  logicnor();
  static circuit* create() { return new logicnor(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

class logicxor : public digital {
public:
  logicxor();
  static circuit* create() { return new logicxor(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

class logicxnor : public digital {
public:
  logicxnor();
  static circuit* create() { return new logicxnor(); }
  static define_t* definition() { return &cirdef; }
  void calcOutput() override;
  void calcDerivatives() override;

private:
  static define_t cirdef;
};

} // namespace tevo

#endif
