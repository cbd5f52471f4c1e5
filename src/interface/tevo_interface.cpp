// The simulation interface tevoint: preparation, evaluation and output of one simulation, and
// the netlist-check flag that outside programs set.
#include "interface/tevo_interface.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "netlist/check_netlist.h"
#include "components/internal/ground.h"
#include "data/dataset.h"
#include "equations/environment.h"
#include "netlist/input.h"
#include "data/logging.h"
#include "circuit/module.h"
#include "circuit/net.h"

namespace tevo {

int netlist_check = 0;

namespace {

// The object whose preparation holds the process-wide state (the registry and the checker's root
// environment) until it is released; null when none does.
const tevoint* holder = nullptr;

} // namespace

tevoint::tevoint() {
  loginit();
  std::srand((unsigned)std::time(nullptr));
}

tevoint::tevoint(char* path) : tevoint() { prepare_netlist(path); }

tevoint::~tevoint() { release(); }

// Frees in the order that keeps every pointer valid while it is used: the net's circuits and
// analyses refer to the environment, the input object only to its own file.
void tevoint::release() {
  delete subnet;
  subnet = nullptr;
  gnd = nullptr;  // freed with the net
  delete in;
  in = nullptr;
  bool registeredHere = holder == this;
  delete root;
  root = nullptr;
  delete out;
  out = nullptr;
  prepared = false;
  if (registeredHere) {
    module::unregisterModules();
    netlist_destroy_env();
    holder = nullptr;
  }
}

int tevoint::prepare_netlist(char* path) {
  // Another object's net shares the registry and the checker's environment with any net made
  // now, and its release would free them under this one.
  if (holder && holder != this) {
    logprint(0, "ERROR: another simulation is prepared in this process, one at a time\n");
    return -1;
  }
  // A second preparation starts over, as on a new object.
  if (root || subnet || out) {
    release();
    error = result = 0;
  }
  preparations++;

  holder = this;
  module::registerModules();
  root = new environment("root");
  subnet = new net("subnet");

  // Test the path first: the input object would log and read nothing.
  FILE* probe = path ? std::fopen(path, "r") : nullptr;
  if (!probe) return 1;
  std::fclose(probe);

  in = new input(path);
  subnet->setEnv(root);
  in->setEnv(root);
  int read = in->netlist(subnet);
  if (read == 1) return 1;  // the file could not be read: the input object said why
  if (read != 0) {
    if (netlist_check) logprint(1, "checker notice, netlist check FAILED\n");
    return 2;
  }

  gnd = new ground();
  gnd->setNode(0, "gnd", 0);
  gnd->setName("GND");
  subnet->insertCircuit(gnd);
  subnet->setActionNetAll(subnet);
  prepared = true;
  return 0;
}

int tevoint::evaluate() {
  error = 0;
  result = 0;
  if (!prepared) {
    logprint(0, "ERROR: no netlist prepared, nothing to evaluate\n");
    return result = -1;
  }
  dataset* data = subnet->runAnalysis(error);
  delete out;
  out = data;
  result |= error;
  return result;
}

int tevoint::output(char* path) {
  if (!out) {
    logprint(0, "ERROR: no simulation results to output, evaluate first\n");
    return result |= -1;
  }
  try {
    result |= root->equationSolver(out);
  } catch (const std::bad_alloc&) {
    logprint(0, "ERROR: out of memory in the equations\n");
    result |= -1;
  }
  if (path) {
    out->setFile(path);
    // A result file that was not written must not pass for success.
    if (out->print() != 0) result |= -1;
  }
  return result;
}

} // namespace tevo
