// Test-only components and analyses for the netlist input tests: small definition records and
// the circuits and analyses they create, registered beside the registry's own records, and a
// fixture that starts every case from an empty registry and a fresh root environment.
#ifndef TEVO_TEST_INPUT_SUPPORT_H
#define TEVO_TEST_INPUT_SUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "circuit/analysis.h"
#include "netlist/check_netlist.h"
#include "circuit/circuit.h"
#include "equations/environment.h"
#include "circuit/module.h"
#include "circuit/net.h"

namespace input_test {

#define INPUT_TEST_REAL(key, def) { key, PROP_REAL, { def, PROP_NO_STR }, PROP_NO_RANGE }

// R: two nodes, one required value and an optional of every kind.
inline property_t rReq[] = {INPUT_TEST_REAL("R", 0), PROP_NO_PROP};
inline property_t rOpt[] = {
    INPUT_TEST_REAL("Temp", 26.85),
    {"Noise", PROP_INT, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"Model", PROP_STR, {0, "ideal"}, {'.', 0, 0, '.', {"ideal", "thin film", nullptr}}},
    {"Coef", PROP_LIST, {7, PROP_NO_STR}, PROP_NO_RANGE},
    INPUT_TEST_REAL("F", 0),
    PROP_NO_PROP,
};
inline define_t rDef = {"R", 2, 0, 0, 0, rReq, rOpt};

inline property_t vReq[] = {INPUT_TEST_REAL("U", 0), PROP_NO_PROP};
inline property_t noProps[] = {PROP_NO_PROP};
inline define_t vDef = {"Vdc", 2, 0, 0, 0, vReq, noProps};

// A nonlinear two-terminal.
inline property_t dOpt[] = {INPUT_TEST_REAL("Is", 1e-15), PROP_NO_PROP};
inline define_t dDef = {"D", 2, 0, 0, 1, noProps, dOpt};

// A line on a substrate.
inline property_t msReq[] = {
    {"Subst", PROP_STR, {0, "Subst1"}, PROP_NO_RANGE},
    INPUT_TEST_REAL("W", 1e-3),
    PROP_NO_PROP,
};
inline define_t msDef = {"MLIN", 2, 0, 0, 0, msReq, noProps};

// Any number of nodes.
inline define_t xDef = {"Xn", -1, 0, 0, 0, noProps, noProps};

inline property_t dcOpt[] = {
    INPUT_TEST_REAL("Temp", 26.85),
    {"saveOPs", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"no", "yes", nullptr}}},
    PROP_NO_PROP,
};
inline define_t dcDef = {"DC", 0, 1, 0, 0, noProps, dcOpt};

inline property_t swReq[] = {
    {"Sim", PROP_STR, {0, "DC1"}, PROP_NO_RANGE},
    {"Type", PROP_STR, {0, "lin"}, {'.', 0, 0, '.', {"lin", "log", "list", "const", nullptr}}},
    {"Param", PROP_STR, {0, "R1"}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
inline property_t swOpt[] = {
    {"Values", PROP_LIST, {0, PROP_NO_STR}, PROP_NO_RANGE},
    INPUT_TEST_REAL("Start", 1),
    INPUT_TEST_REAL("Stop", 10),
    {"Points", PROP_INT, {10, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
inline define_t swDef = {"SW", 0, 1, 0, 0, swReq, swOpt};

#undef INPUT_TEST_REAL

class part : public tevo::circuit {
public:
  explicit part(int nodes) : circuit(nodes) {}
};

class flexpart : public tevo::circuit {
public:
  flexpart() { setVariableSized(true); }
};

class action : public tevo::analysis {};

inline define_t* rDefinition() { return &rDef; }
inline define_t* vDefinition() { return &vDef; }
inline define_t* dDefinition() { return &dDef; }
inline define_t* msDefinition() { return &msDef; }
inline define_t* xDefinition() { return &xDef; }
inline define_t* dcDefinition() { return &dcDef; }
inline define_t* swDefinition() { return &swDef; }
inline tevo::circuit* createTwoPort() { return new part(2); }
inline tevo::circuit* createFlex() { return new flexpart; }
inline tevo::analysis* createAction() { return new action; }

// The test records go in first, so that they stand in for built-in components of the same type.
inline void registerTestModules() {
  for (tevo::definer_t d : {rDefinition, vDefinition, dDefinition, msDefinition})
    tevo::module::registerModule(d, createTwoPort);
  tevo::module::registerModule(xDefinition, createFlex);
  tevo::module::registerModule(dcDefinition, createAction);
  tevo::module::registerModule(swDefinition, createAction);
  tevo::module::registerModules();
}

// Every case: the registry with the test records, a net and a root environment; all freed after.
class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    tevo::module::resetModules();
    registerTestModules();
  }
  void TearDown() override {
    delete subnet;
    subnet = nullptr;
    delete root;
    root = nullptr;
    netlist_destroy();
    netlist_destroy_env();
    tevo::module::resetModules();
  }

  tevo::net* subnet = new tevo::net("subnet");
  tevo::environment* root = new tevo::environment("root");
};

// The circuits of a net from the head of its chain: "name(node node ...) " per circuit.
inline std::string circuits(const tevo::net& n) {
  std::string out;
  for (tevo::circuit* c = n.getRoot(); c; c = c->getNext()) {
    out += c->getName();
    out += "(";
    for (int i = 0; i < c->getSize(); i++)
      out += std::string(i ? " " : "") + c->getNode(i)->getName();
    out += ") ";
  }
  return out;
}

inline tevo::circuit* find_circuit(const tevo::net& n, const std::string& name) {
  for (tevo::circuit* c = n.getRoot(); c; c = c->getNext())
    if (name == c->getName()) return c;
  return nullptr;
}

} // namespace input_test

#endif
