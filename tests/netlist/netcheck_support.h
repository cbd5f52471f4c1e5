// Test-only definition records for the netlist checker and a runner that parses a netlist text,
// checks it against them and keeps what the check logged. The records stand in for the real
// components and analyses: a resistor "R", a nonlinear "Diode", a source "Vdc", a port "Pac", a
// line "MS" on a substrate, an equation-defined device "EDD", and the analyses "DC", "AC", "SP",
// "TR" and "SW".
#ifndef TEVO_TEST_NETCHECK_SUPPORT_H
#define TEVO_TEST_NETCHECK_SUPPORT_H

#include <string>

#include <gtest/gtest.h>

#include "capture.h"
#include "netlist/check_netlist.h"
#include "equations/environment.h"
#include "circuit/module.h"
#include "netparse_support.h"

namespace netcheck_test {

#define NUM(key, def, lk, lo, hi, hk) { key, PROP_REAL, { def, PROP_NO_STR }, { lk, lo, hi, hk, { nullptr } } }
#define INT(key, def, lk, lo, hi, hk) { key, PROP_INT, { def, PROP_NO_STR }, { lk, lo, hi, hk, { nullptr } } }
#define STR(key, def, ...) { key, PROP_STR, { 0, def }, { '.', 0, 0, '.', { __VA_ARGS__ } } }
#define LIST(key) { key, PROP_LIST, { 0, PROP_NO_STR }, { '.', 0, 0, '.', { nullptr } } }

inline property_t none[] = {PROP_NO_PROP};
inline property_t sub_opt[] = {STR("Type", "DEF1", nullptr), PROP_NO_PROP};
inline property_t nodeset_req[] = {NUM("U", 0, '.', 0, 0, '.'), PROP_NO_PROP};
inline property_t subst_req[] = {NUM("er", 9.8, '[', 1, 100, ']'), NUM("h", 1e-3, '[', 0, 0, '.'),
                                 PROP_NO_PROP};
inline property_t r_req[] = {NUM("R", 50, '.', 0, 0, '.'), PROP_NO_PROP};
inline property_t r_opt[] = {NUM("Temp", 26.85, '[', -273.15, 0, '.'),
                             NUM("Tc1", 0, '.', 0, 0, '.'), PROP_NO_PROP};
inline property_t diode_req[] = {NUM("Is", 1e-15, ']', 0, 1, '['), PROP_NO_PROP};
inline property_t vdc_req[] = {NUM("U", 1, '.', 0, 0, '.'), PROP_NO_PROP};
inline property_t pac_req[] = {INT("Num", 1, '[', 1, 0, '.'), NUM("Z", 50, '.', 0, 0, '.'),
                               PROP_NO_PROP};
inline property_t ms_req[] = {STR("Subst", "Subst1", nullptr), NUM("W", 1e-3, ']', 0, 0, '.'),
                              PROP_NO_PROP};
inline property_t ms_opt[] = {STR("Model", "Plain", "Plain", "Fancy", nullptr), PROP_NO_PROP};
inline property_t dc_opt[] = {INT("MaxIter", 150, '[', 2, 10000, ']'), LIST("Temps"),
                              PROP_NO_PROP};
inline property_t sweep_req[] = {STR("Type", "lin", "lin", "log", "list", "const", nullptr),
                                 PROP_NO_PROP};
inline property_t sweep_opt[] = {NUM("Start", 1, '.', 0, 0, '.'), NUM("Stop", 10, '.', 0, 0, '.'),
                                 INT("Points", 10, '[', 2, 0, '.'), LIST("Values"), PROP_NO_PROP};
inline property_t sw_req[] = {STR("Sim", "DC1", nullptr), STR("Param", "R1", nullptr),
                              STR("Type", "lin", "lin", "log", "list", "const", nullptr),
                              PROP_NO_PROP};
inline property_t tr_opt[] = {NUM("Stop", 1e-3, '[', 0, 0, '.'), PROP_NO_PROP};
inline property_t edd_req[] = {NUM("I1", 0, '.', 0, 0, '.'), NUM("Q1", 0, '.', 0, 0, '.'),
                               PROP_NO_PROP};

inline define_t records[] = {
    {"Def", -1, 1, 0, 0, none, none},
    {"Sub", -1, 0, 0, 0, none, sub_opt},
    {"NodeSet", 1, 0, 0, 0, nodeset_req, none},
    {"SUBST", 0, 0, 1, 0, subst_req, none},
    {"R", 2, 0, 0, 0, r_req, r_opt},
    {"Pac", 2, 0, 0, 0, pac_req, none},
    {"Vdc", 2, 0, 0, 0, vdc_req, none},
    {"Diode", 2, 0, 0, 1, diode_req, none},
    {"Strip", 2, 0, 0, 0, ms_req, ms_opt},
    {"EDD", -1, 0, 0, 1, edd_req, none},
    {"DC", 0, 1, 0, 0, none, dc_opt},
    {"AC", 0, 1, 0, 0, sweep_req, sweep_opt},
    {"SP", 0, 1, 0, 0, sweep_req, sweep_opt},
    {"TR", 0, 1, 0, 0, none, tr_opt},
    {"SW", 0, 1, 0, 0, sw_req, sweep_opt},
};

#undef NUM
#undef INT
#undef STR
#undef LIST

struct checked {
  int result = 1;
  std::string error;
  std::string status;
};

// Registers the records for the lifetime of a test and frees every checker state after it.
class NetcheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    tevo::module::resetModules();
    for (define_t& d : records) tevo::module::registerModule(&d);
  }
  void TearDown() override {
    release();
    tevo::module::resetModules();
  }

  // Parses and checks text; the parse must succeed.
  checked check(const std::string& text) {
    release();
    checked c;
    FILE* f = netparse_test::stream_of(text);
    definition_root = nullptr;
    tevo_test::log_capture capture;
    netlist_reader_start(f);
    int parsed = netlist_parse();
    std::fclose(f);
    EXPECT_EQ(parsed, 0) << capture.error();
    if (parsed != 0) return c;
    env = new tevo::environment("root");
    c.result = netlist_checker(env);
    c.error = capture.error();
    c.status = capture.status();
    return c;
  }

  // Checks text, which must pass, and expects the listing of the checked netlist.
  void expectListing(const std::string& text, const std::string& listing) {
    checked c = check(text);
    ASSERT_EQ(c.result, 0) << c.error;
    tevo_test::log_capture capture;
    netlist_list();
    EXPECT_EQ(capture.status(), listing);
  }

  void release() {
    delete env;
    env = nullptr;
    netlist_destroy();
    netlist_destroy_env();
  }

  tevo::environment* env = nullptr;
};

} // namespace netcheck_test

#endif
