// The netlist input: reads one netlist file through the netlist reader and checker
// (check_netlist.h) and instantiates what the checker accepted into a net: the analyses, node
// sets and circuits through the component registry (module.h), and every substrate as a
// substrate variable of its scope's environment.
//
// Ownership: the input owns its stream (never the standard input stream), and the variables it
// makes for property values that name no netlist variable (empty lists and number lists); the
// objects it instantiates belong to the net, the substrate variables to their environment.
#ifndef TEVO_INPUT_H
#define TEVO_INPUT_H

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "equations/netdefs.h"
#include "data/object.h"
#include "netlist/check_index.h"

namespace tevo {

class net;
class environment;
class analysis;
class circuit;
class substrate;
class variable;
class vector;

class input : public object {
public:
  // Reads the standard input stream.
  input();
  // Reads the named file. When it cannot be opened, the failure is logged and there is no stream:
  // netlist() then answers 1 instead of reading the standard input stream.
  explicit input(char* path);
  input(const input&) = delete;
  input& operator=(const input&) = delete;
  ~input();

  FILE* getFile() const { return file; }
  void setEnv(environment* e) { env = e; }
  // The net factory() fills; netlist() sets it too.
  void setNet(net* n) { subnet = n; }

  // Parses, checks and instantiates into n: 0 on success, -1 when parsing or checking failed,
  // 1 when the named file could not be opened.
  int netlist(net* n);
  // Instantiates the definitions the checker accepted and frees them; without a net it leaves
  // them alone.
  void factory();

  // An unnamed vector of one complex value (number, 0) per value record of the chain.
  vector* createVector(value_t* values);
  analysis* createAnalysis(char* type);
  circuit* createCircuit(char* type);
  substrate* createSubstrate(char* type);
  // Adds, flagged as defaults, the optional properties of d that o lacks.
  void assignDefaultProperties(object* o, define_t* d);

private:
  void factoryAnalyses();
  void factorySubstrates();
  void factoryCircuits();
  definition_t* unchain(definition_t* prev, definition_t* def);
  void makeAnalysis(definition_t* def);
  void makeSubstrate(definition_t* def);
  void makeNodeset(definition_t* def);
  void makeCircuit(definition_t* def);
  void analysisProperty(object* o, definition_t* def, pair_t* pair);
  void substrateProperty(object* o, definition_t* def, pair_t* pair);
  void circuitProperty(circuit* c, definition_t* def, pair_t* pair);
  variable* vectorVariable(const char* name, vector* v);
  variable* scopeVariable(definition_t* def, const char* name);
  static bool plainNumbers(const pair_t* pairs);

  FILE* file = nullptr;
  net* subnet = nullptr;
  environment* env = nullptr;
  bool opened = false;  // a path was given and it opened
  bool failed = false;  // a path was given and it did not open
  std::vector<variable*> owned;
  // By their pairs, the circuits made of pairs that are all plain numbers, with their record,
  // while the factory runs: a circuit of the same record and the very same pairs (a shared tail
  // of the parser) takes the properties of the first.
  struct plain {
    const define_t* define;
    circuit* made;
  };
  std::unordered_map<const pair_t*, plain> plainMade;
  // The variables of the scopes that properties name, while the factory runs.
  name_index scopes;
};

} // namespace tevo

#endif
