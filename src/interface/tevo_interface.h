// The simulation interface: the entry of the engine for an outside program. One tevoint holds one
// simulation and drives it in three steps on the caller's thread: prepare_netlist (registry, root
// environment, net, netlist, ground circuit), evaluate (every analysis into a new result dataset)
// and output (the netlist's equations over that dataset, and the result file).
//
// Results: 0 is success; failures are nonzero codes that the steps combine with a bitwise or.
//
// Ownership: the object owns the net (and through it every circuit, the inserted ground circuit
// included, every analysis and node set), the input object, the root environment and the result
// dataset of its last evaluation. Its destruction also empties the registry and frees the netlist
// checker's root environment, which are process-wide: from its first preparation to its
// destruction an object holds the process, and the preparation of any other object is refused.
//
// Process-wide state defined here:
//   tevo::netlist_check  nonzero when the outside program asks for a check of the netlist; a
//                        failed preparation then adds "checker notice, netlist check FAILED\n"
//                        to the status stream. 0 when the library is loaded; reset by assigning.
//   the holder           (tevo_interface.cpp) the object that holds the process: set by its
//                        preparation, cleared when it is destroyed or prepares again.
#ifndef TEVO_INTERFACE_TEVO_INTERFACE_H
#define TEVO_INTERFACE_TEVO_INTERFACE_H

namespace tevo {

class net;
class input;
class ground;
class dataset;
class environment;

extern int netlist_check;

class tevoint {
public:
  // Points both log streams at the standard error stream and seeds the C library's
  // pseudo-random generator with the calendar time.
  tevoint();
  // As tevoint(), then prepare_netlist(path); the preparation's result is not kept.
  explicit tevoint(char* path);
  tevoint(const tevoint&) = delete;
  tevoint& operator=(const tevoint&) = delete;
  ~tevoint();

  // 0 ready, 1 the file cannot be opened, 2 the netlist failed to parse or check, -1 another
  // object holds the process (logged; nothing changes). A second call first frees everything the
  // first one built, so that it behaves like a call on a new object.
  int prepare_netlist(char* path);
  // Runs every analysis into a new result dataset (the former one is freed); the bitwise or of
  // the analyses' results. Unless the last preparation returned 0 it logs an error and returns
  // -1, and runs nothing.
  int evaluate();
  // Evaluates the netlist's equations over the result dataset and, when path is not null, writes
  // the dataset there in the dataset text format. The result of evaluate or-ed with that of the
  // equations; it accumulates over repeated calls. Without a result dataset it logs an error,
  // writes nothing and or-s -1 into the result.
  int output(char* path);

  // What the stepping interface and host programs reach through the object; all owned by it
  // (the ground circuit by its net). Null until the step that makes them.
  net* getNet() const { return subnet; }
  input* getInput() const { return in; }
  ground* getGround() const { return gnd; }
  dataset* getDataset() const { return out; }
  environment* getEnv() const { return root; }
  int getError() const { return error; }
  int getResult() const { return result; }
  // The preparations begun: what was found in the net of an earlier one is freed.
  int getPreparations() const { return preparations; }

private:
  void release();

  net* subnet = nullptr;
  input* in = nullptr;
  ground* gnd = nullptr;
  dataset* out = nullptr;
  environment* root = nullptr;
  int error = 0;
  int result = 0;
  int preparations = 0;
  bool prepared = false;  // the last preparation returned 0
};

} // namespace tevo

#endif
