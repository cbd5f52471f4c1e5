// Asynchronous steps that cannot converge: the halving retries down to the minimum step, the
// bound there, the messages through the hook and a rejection back to the last acceptance.
// Units: seconds, volts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analyses/e_trsolver.h"
#include "etr_driver.h"
#include "data/exceptionstack.h"

namespace {

using etr_test::driver;

// An op-amp follower driven far beyond its output limit, with too few iterations to converge.
const std::string stuck_netlist =
    "ECVS:E1 in gnd U=\"5\"\nOpAmp:OP1 in out out G=\"1e6\" Umax=\"1\"\n"
    "R:R1 out gnd R=\"1k\"\n.ETR:ETR1 initialDC=\"no\" MaxIter=\"3\"\n";

std::vector<std::string> formats;  // what hook() was handed: the level and the format

void hook(int level, const char* format, ...) {
  formats.push_back(std::to_string(level) + " " + format);
}

const std::string retry_format =
    "0 WARNING: delta rejected at t = %.3e, h = %.3e (no convergence)\n";
const std::string bound_format =
    "0 ERROR: %s: no convergence at the minimum step h = %.3e at t = %.3e, aborting %s "
    "analysis\n";

// A call halves the step down to the minimum and gives up after eight failures in a row there;
// the next call starts at the minimum and counts its failures afresh.
TEST(EtrAsyncFailure, RetriesEndAtTheMinimumStep) {
  driver d(stuck_netlist);
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  tevo::e_trsolver* a = d->getAnalysis();
  a->setMessageFcn(hook);

  formats.clear();
  EXPECT_EQ(-1, d->stepsolve_async(1e-6));
  EXPECT_EQ(a->getMinStep(), a->getStep());
  EXPECT_LT(a->getAcceptedTime(), 1e-6);
  EXPECT_NE(0, a->getOwnRejected());
  ASSERT_LE(9u, formats.size());
  EXPECT_EQ(bound_format, formats.back());
  EXPECT_EQ(std::vector<std::string>(8, retry_format),
            std::vector<std::string>(formats.end() - 9, formats.end() - 1));
  EXPECT_EQ(std::string::npos, d.errors().find("delta rejected")) << d.errors();
  EXPECT_EQ(nullptr, tevo::estack.top());

  const double accepted = a->getAcceptedTime();
  formats.clear();
  EXPECT_EQ(-1, d->stepsolve_async(1e-6));
  EXPECT_EQ(std::vector<std::string>(8, retry_format),
            std::vector<std::string>(formats.begin(), formats.end() - 1));
  EXPECT_EQ(bound_format, formats.back());
  EXPECT_EQ(accepted, a->getAcceptedTime());

  // The default hook logs the texts.
  a->setMessageFcn(nullptr);
  EXPECT_EQ(-1, d->stepsolve_async(1e-6));
  char text[256];
  std::snprintf(text, sizeof text,
                "WARNING: delta rejected at t = %.3e, h = 1.000e-11 (no convergence)\n"
                "ERROR: ETR1: no convergence at the minimum step h = 1.000e-11 at t = %.3e, "
                "aborting transient analysis\n", accepted, accepted);
  EXPECT_NE(std::string::npos, d.errors().find(text)) << d.errors();
}

// A rejection after failed steps returns to the state of init: the step, its limits, the
// counters and the solution.
TEST(EtrAsyncFailure, RejectionRestoresTheLastAcceptance) {
  driver d(stuck_netlist);
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  tevo::e_trsolver* a = d->getAnalysis();
  const std::vector<double> start = d.solution();
  const double step = a->getStep();
  const int rejected = a->getOwnRejected();

  EXPECT_EQ(-1, d->stepsolve_async(1e-6));
  d->rejectstep_async();
  EXPECT_EQ(step, a->getStep());
  EXPECT_EQ(rejected, a->getOwnRejected());
  EXPECT_EQ(0, a->getAcceptedTime());
  EXPECT_EQ(0, a->getSyncTime());
  EXPECT_EQ(start, d.solution());
}

} // namespace
