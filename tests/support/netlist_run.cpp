/*
 * Reads a netlist text through a temporary file, checks it and runs its analyses, keeping the
 * dataset, the return status and the logged text. Each run first releases what the previous one
 * left, fills the registry and builds a new net and environment, so pointers got from data, net or
 * find end with the next run or release. A netlist that is refused stops before any analysis and
 * leaves no dataset.
 */
#include "netlist_run.h"

#include <cstdio>
#include <string>

#include "capture.h"
#include "netlist/check_netlist.h"
#include "data/dataset.h"
#include "equations/environment.h"
#include "data/exceptionstack.h"
#include "netlist/input.h"
#include "circuit/module.h"
#include "circuit/net.h"
#include "data/vector.h"

namespace tevo_test {

netlist_run::netlist_run(void (*registration)()) : registration(registration) {}

netlist_run::~netlist_run() {
  release();
  for (const std::string& p : paths) std::remove(p.c_str());
}

// Nulling the raw pointers lets this run again, as it does at each run and in the destructor,
// without deleting anything twice.
void netlist_run::release() {
  delete subnet;
  subnet = nullptr;
  delete root;
  root = nullptr;
  data_.reset();
  netlist_destroy();
  netlist_destroy_env();
  tevo::module::resetModules();
  while (tevo::estack.top()) tevo::estack.pop();
}

bool netlist_run::run(const std::string& text) {
  release();
  if (registration) registration();
  else tevo::module::registerModules();
  subnet = new tevo::net("subnet");
  root = new tevo::environment("root");
  paths.push_back(temp_file(text, ".net"));
  tevo::input in(&paths.back()[0]);
  in.setEnv(root);
  subnet->setEnv(root);
  log_capture log;
  error_.clear();
  output_.clear();
  if (in.netlist(subnet) != 0) {
    error_ = log.error();
    return false;
  }
  // The log goes on growing, so the text so far is cut off: with 10 characters logged while
  // reading, error_ starts at position 10.
  std::string beforeError = log.error(), beforeStatus = log.status();
  status_ = 0;
  data_.reset(subnet->runAnalysis(status_));
  error_ = log.error().substr(beforeError.size());
  output_ = log.status().substr(beforeStatus.size());
  return true;
}

// Variables come first, so a name that is both gives the variable.
tevo::vector* netlist_run::find(const std::string& name) const {
  if (!data_) return nullptr;
  tevo::vector* v = data_->findVariable(name);
  return v ? v : data_->findDependency(name.c_str());
}

std::vector<std::complex<double>> netlist_run::values(const std::string& name) const {
  std::vector<std::complex<double>> out;
  if (tevo::vector* v = find(name))
    for (int i = 0; i < v->getSize(); i++) out.push_back(v->get(i));
  return out;
}

std::vector<double> netlist_run::real(const std::string& name) const {
  std::vector<double> out;
  if (tevo::vector* v = find(name))
    for (int i = 0; i < v->getSize(); i++) out.push_back(v->get(i).real());
  return out;
}

// stoi stops at the first character after the digits: "after 12 iterations" gives 12. The
// converged notice wins where text holds both.
int hbIterations(const std::string& text) {
  for (const char* notice : {"HB1: convergence reached after ", "HB1: no convergence after "}) {
    std::size_t at = text.find(notice);
    if (at != std::string::npos) return std::stoi(text.substr(at + std::string(notice).size()));
  }
  return -1;
}

} // namespace tevo_test
