// Feeds arbitrary bytes as a netlist file through the whole simulation: preparation with the
// real components and analyses, every analysis and the equations over the results. Every input
// must end in a result and messages, never a crash. Inputs that ask for very many points or
// steps are legitimate long runs, not faults: numbers are kept small by skipping inputs with
// long digit runs, exponents or scale words that multiply by 1e6 or more (a 1 GHz source over
// milliseconds is billions of steps).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_input.h"
#include "data/exceptionstack.h"
#include "interface/tevo_interface.h"
#include "data/logging.h"

namespace {

bool small_numbers(const uint8_t* data, size_t size) {
  int digits = 0;
  for (size_t i = 0; i < size; i++) {
    unsigned char c = data[i];
    if (std::isdigit(c)) {
      if (++digits > 3) return false;
      continue;
    }
    if (digits > 0) {
      // The scale word may follow after blanks ("1 GHz").
      size_t j = i;
      while (j < size && data[j] == ' ') j++;
      unsigned char w = j < size ? data[j] : 0;
      if (w == 'e' || w == 'E' || w == 'M' || w == 'G' || w == 'T') return false;
    }
    digits = 0;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096 || !small_numbers(data, size)) return 0;
  char* path = inputFile("simulate", data, size);
  if (path == nullptr) return 0;
  {
    tevo::tevoint sim;
    file_status = nullptr;
    file_error = nullptr;
    if (sim.prepare_netlist(path) == 0) {
      sim.evaluate();
      sim.output(nullptr);
    }
  }
  while (tevo::estack.top()) tevo::estack.pop();
  return 0;
}
