// Co-simulation through the stepping interface: an outside program drives an RC circuit through
// an externally controlled source and must see what the transient analysis computes for the same
// circuit under a pulse source; and the source's ramp between the points of an asynchronous step.
// Units: seconds, volts; R C = 1 ms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "etr_driver.h"
#include "netlist_run.h"

namespace {

using etr_test::driver;

const std::string rc_tail =
    "R:R1 in out R=\"1k\"\n"
    "C:C1 out gnd C=\"1u\"\n";

// The outside program steps with fixed steps of 10 us to 1 ms and reads the capacitor voltage
// at every 0.1 ms; the transient analysis saves the same times.
TEST(EtrCosim, FixedStepsMatchTheTransientAnalysis) {
  const double tau = 1e-3, h = 1e-5;
  std::vector<double> stepped;
  {
    driver d("ECVS:E1 in gnd U=\"0\"\n" + rc_tail + ".ETR:ETR1\n");
    ASSERT_EQ(0, d->init(0, h, 1));
    ASSERT_EQ(0, d->setECVSVoltage("E1", 5));
    for (int k = 1; k <= 100; k++) {
      ASSERT_EQ(0, d->stepsolve_sync(k * h)) << k;
      if (k % 10 == 0) stepped.push_back(d.node("out"));
      d->acceptstep_sync();
    }
  }

  tevo_test::netlist_run tr;
  ASSERT_TRUE(tr.run("Vpulse:V1 in gnd U1=\"0\" U2=\"5\" T1=\"0\" T2=\"1\" Tr=\"1n\" Tf=\"1n\"\n" +
                     rc_tail + ".TR:TR1 Type=\"lin\" Start=\"0\" Stop=\"1m\" Points=\"11\"\n"))
      << tr.error();
  ASSERT_EQ(0, tr.status());
  std::vector<double> time = tr.real("time"), simulated = tr.real("out.Vt");
  ASSERT_EQ(11u, simulated.size());
  ASSERT_EQ(10u, stepped.size());
  for (int i = 1; i <= 10; i++) {
    SCOPED_TRACE("t = " + std::to_string(time[i]));
    double exact = 5 * (1 - std::exp(-time[i] / tau));
    EXPECT_NEAR(simulated[i], stepped[i - 1], 1e-3);
    EXPECT_NEAR(exact, stepped[i - 1], 1e-3);
  }
}

// Between the points of an asynchronous step the source runs on a straight line from the
// voltage it had at the last recorded point to its target at the target time; the start point
// holds its initial value, 0 V.
TEST(EtrCosim, AsynchronousStepRampsTheSource) {
  driver d("ECVS:E1 in gnd U=\"5\"\n" + rc_tail + ".ETR:ETR1\n");
  testing::internal::CaptureStdout();
  int ready = d->init(0, 5e-7, 1);
  int first = d->stepsolve_async(1e-6);
  d->acceptstep_async();
  int second = d->setECVSVoltage("E1", -1) | d->stepsolve_async(2e-6);
  std::fflush(stdout);
  std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, ready);
  ASSERT_EQ(0, first);
  ASSERT_EQ(0, second);
  const char* lines[] = {
      "ECVS -- t: 0.000000e+00, V: 0.000000e+00\n",
      "ECVS -- t: 5.000000e-07, V: 2.500000e+00\n",
      "ECVS -- t: 1.000000e-06, V: 5.000000e+00\n",
      "ECVS -- t: 2.000000e-06, V: -1.000000e+00\n",
  };
  std::size_t at = 0;
  for (const char* line : lines) {
    std::size_t found = printed.find(line, at);
    EXPECT_NE(std::string::npos, found) << line << "in order in\n" << printed;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(-1, d.node("in"));
}

// A long co-simulation: the source keeps only a short past, yet its ramp still starts from the
// voltage it holds at the newest recorded point.
TEST(EtrCosim, RampStartsFromTheNewestPointAfterManySteps) {
  driver d("ECVS:E1 in gnd U=\"1\"\n" + rc_tail + ".ETR:ETR1\n");
  ASSERT_EQ(0, d->init(0, 1e-6, 1));
  const int steps = 300;
  for (int k = 1; k <= steps; k++) {
    ASSERT_EQ(0, d->stepsolve_async(k * 1e-6)) << k;
    d->acceptstep_async();
  }
  const double from = steps * 1e-6, to = from + 10e-6;
  ASSERT_EQ(0, d->setECVSVoltage("E1", 3));
  testing::internal::CaptureStdout();
  int result = d->stepsolve_async(to);
  std::fflush(stdout);
  std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, result);
  int inside = 0;
  double t, v;
  for (const char* p = printed.c_str(); std::sscanf(p, "ECVS -- t: %le, V: %le\n", &t, &v) == 2;
       p = std::strchr(p, '\n') + 1) {
    if (t > from && t < to) inside++;
    // t is printed to 7 digits: 0.5e-10 s of rounding moves the line by 1e-5 V here
    EXPECT_NEAR(1 + 2 * (t - from) / (to - from), v, 2e-5) << "t = " << t;
  }
  EXPECT_GT(inside, 0) << printed;
}

} // namespace
