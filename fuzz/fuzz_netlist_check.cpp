// Feeds arbitrary bytes through the netlist parser and, when they parse, the netlist checker
// with its listing and status: every input must end in a result and messages, never a crash,
// and the records, environments and equations must all be freed afterwards. A few stand-in
// definition records take the place of the components and analyses.
#include <cstdint>
#include <cstdio>

#include "fuzz_input.h"
#include "netlist/check_netlist.h"
#include "equations/environment.h"
#include "data/logging.h"
#include "circuit/module.h"

namespace {

#define NUM(key, lk, lo, hi, hk) { key, PROP_REAL, { 0, PROP_NO_STR }, { lk, lo, hi, hk, { nullptr } } }
#define STR(key, ...) { key, PROP_STR, { 0, "" }, { '.', 0, 0, '.', { __VA_ARGS__ } } }

property_t none[] = {PROP_NO_PROP};
property_t sub_opt[] = {STR("Type", nullptr), PROP_NO_PROP};
property_t u_req[] = {NUM("U", '.', 0, 0, '.'), PROP_NO_PROP};
property_t subst_req[] = {NUM("er", '[', 1, 100, ']'), PROP_NO_PROP};
property_t r_req[] = {NUM("R", '.', 0, 0, '.'), PROP_NO_PROP};
property_t r_opt[] = {NUM("Temp", '[', -273.15, 0, '.'), STR("Subst", nullptr), PROP_NO_PROP};
property_t pac_req[] = {{"Num", PROP_INT, {1, PROP_NO_STR}, PROP_NO_RANGE}, PROP_NO_PROP};
property_t sweep_req[] = {STR("Type", "lin", "log", "list", "const", nullptr), PROP_NO_PROP};
property_t sweep_opt[] = {NUM("Start", '.', 0, 0, '.'), NUM("Stop", '.', 0, 0, '.'),
                          NUM("Points", '[', 2, 0, '.'),
                          {"Values", PROP_LIST, {0, PROP_NO_STR}, PROP_NO_RANGE},
                          STR("Sim", nullptr), STR("Param", nullptr), PROP_NO_PROP};

define_t records[] = {
    {"Def", -1, 1, 0, 0, none, none},          {"Sub", -1, 0, 0, 0, none, sub_opt},
    {"NodeSet", 1, 0, 0, 0, u_req, none},      {"SUBST", 0, 0, 1, 0, subst_req, none},
    {"R", 2, 0, 0, 0, r_req, r_opt},           {"Diode", 2, 0, 0, 1, none, none},
    {"Vdc", 2, 0, 0, 0, u_req, none},          {"Pac", 2, 0, 0, 0, pac_req, none},
    {"DC", 0, 1, 0, 0, none, none},            {"AC", 0, 1, 0, 0, sweep_req, sweep_opt},
    {"SP", 0, 1, 0, 0, sweep_req, sweep_opt},  {"TR", 0, 1, 0, 0, none, none},
    {"SW", 0, 1, 0, 0, sweep_req, sweep_opt},
};

bool registered = [] {
  for (define_t& d : records) tevo::module::registerModule(&d);
  return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!registered) return 0;
  file_status = nullptr;
  file_error = nullptr;
  const char* path = inputFile("netlist_check", data, size);
  if (path == nullptr) return 0;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 0;
  definition_root = nullptr;
  netlist_reader_start(f);
  if (netlist_parse() == 0) {
    auto* env = new tevo::environment("root");
    if (netlist_checker(env) == 0) {
      netlist_checker_variables(env);
      netlist_list();
      netlist_status();
    }
    delete env;
  }
  netlist_destroy();
  netlist_destroy_env();
  std::fclose(f);
  return 0;
}
