// Runs a netlist text the way a simulation does (registry, root environment, net "subnet",
// netlist input, every analysis) and keeps the result dataset and the logged messages.
// Everything process-wide that a run touches (registry, netlist checker, exception stack) is
// reset before each run and at destruction, so runs in one test do not see each other.
#ifndef TEVO_TEST_NETLIST_RUN_H
#define TEVO_TEST_NETLIST_RUN_H

#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace tevo {
class dataset;
class environment;
class net;
class vector;
} // namespace tevo

namespace tevo_test {

class netlist_run {
public:
  // registration fills the registry before each run; by default the built-in list.
  explicit netlist_run(void (*registration)() = nullptr);
  netlist_run(const netlist_run&) = delete;
  netlist_run& operator=(const netlist_run&) = delete;
  ~netlist_run();

  // False when the netlist fails to read or check (error() then holds the reasons). Otherwise
  // the analyses ran: status() is what they returned, data() their results.
  bool run(const std::string& text);

  int status() const { return status_; }
  const std::string& error() const { return error_; }    // error stream of the analyses
  const std::string& output() const { return output_; }  // status stream of the analyses
  tevo::dataset* data() const { return data_.get(); }
  tevo::net* net() const { return subnet; }
  // A variable or dependency of the result dataset; none when missing.
  tevo::vector* find(const std::string& name) const;
  // The values of a result vector, and their real parts; empty when missing.
  std::vector<std::complex<double>> values(const std::string& name) const;
  std::vector<double> real(const std::string& name) const;

  void release();

private:
  void (*registration)();
  tevo::net* subnet = nullptr;
  tevo::environment* root = nullptr;
  std::unique_ptr<tevo::dataset> data_;
  std::vector<std::string> paths;
  std::string error_, output_;
  int status_ = 0;
};

// The iterations that the closing notice of the harmonic balance HB1 in text gives, converged
// ("convergence reached after N iterations") or not; -1 without one.
int hbIterations(const std::string& text);

} // namespace tevo_test

#endif
