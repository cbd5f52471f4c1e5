// The EMI receiver: transform length, filter shapes, which scan frequencies get a point, and the
// level a sine of known amplitude shows at its own frequency.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "data/receiver.h"
#include "data/vector.h"

using namespace tevo::emi;
using vec = tevo::vector;

namespace {

const double kPi = 3.141592653589793;
const double kNoise = 3.162277660168379e-9;   // noise floor per root hertz of bandwidth

// n samples over [0, window] (both ends included) of amplitude * sin(2 pi m i / n): bin m of an
// n-point transform holds the sine exactly.
void sampledSine(int n, double window, double amplitude, int m, vec& values, vec& times) {
  for (int i = 0; i < n; i++) {
    values.add(amplitude * std::sin(2 * kPi * m * i / n));
    times.add(i * window / (n - 1));
  }
}

// The level at scan frequency f, or NaN when the result has no point there.
double levelAt(const vec& result, double f) {
  for (int i = 0; i < result.getSize(); i++)
    if (result.get(i).imag() == f) return result.get(i).real();
  return std::nan("");
}

TEST(Receiver, TransformLengthIsTheNextPowerOfTwo) {
  struct {
    int x, bins;
  } cases[] = {{INT_MIN, 1}, {-7, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 8}, {1024, 1024}, {1025, 2048},
               {(1 << 30) - 1, 1 << 30}, {1 << 30, 1 << 30}, {INT_MAX, 1 << 30}};
  for (auto& k : cases) EXPECT_EQ(nearestbin32(k.x), k.bins) << k.x;
}

TEST(Receiver, FilterShapes) {
  EXPECT_EQ(f_ideal(1000, 100, 950), 1.0);   // lower edge included
  EXPECT_EQ(f_ideal(1000, 100, 1049.9), 1.0);
  EXPECT_EQ(f_ideal(1000, 100, 1050), 0.0);  // upper edge excluded
  EXPECT_EQ(f_ideal(1000, 100, 949.9), 0.0);
  EXPECT_NEAR(f_2ndorder(1e6, 9e3, 1e6), 1.0, 1e-15);
  // Q = 10, x = 2: |0.2j / (-3 + 0.2j)|^2
  EXPECT_NEAR(f_2ndorder(1000, 100, 2000), 0.04 / 9.04, 1e-12 * 0.04 / 9.04);
  EXPECT_EQ(f_2ndorder(1000, 100, 0), 0.0);
  EXPECT_NEAR(f_gauss(1000, 100, 1100), 0.5, 1e-15);
  EXPECT_NEAR(f_gauss(1000, 100, 900), 0.5, 1e-15);
  EXPECT_EQ(f_gauss(1000, 100, 1000), 1.0);
}

// 16 samples over a 1 ms window: bins of 1 kHz, magnitudes of bins 0 to 7. A cosine of one period
// puts amplitude 3 into bin 1 (1 kHz).
TEST(Receiver, ScanPointsFollowTheBinsOfAShortWindow) {
  const int n = 16;
  double ida[2 * n];
  for (int i = 0; i < n; i++) {
    ida[2 * i] = 3.0 * std::cos(2 * kPi * i / n);
    ida[2 * i + 1] = 0.0;
  }
  std::unique_ptr<vec> r(receiver(ida, 1e-3, n));
  // 200 Hz to 800 Hz end below the first bin; the plan's first band then covers up to bin 6
  ASSERT_EQ(r->getSize(), 31);
  for (int i = 0; i < r->getSize(); i++) EXPECT_EQ(r->get(i).imag(), 1000.0 + 200.0 * i);
  double floor200 = kNoise * std::sqrt(200.0);
  // 1000 Hz sums bin 0 alone (weight 0 at 0 Hz); bin 1 is its upper edge and not included
  EXPECT_NEAR(levelAt(*r, 1000), floor200, 1e-12 * floor200);
  EXPECT_NEAR(levelAt(*r, 1800), floor200, 1e-12 * floor200);
  // 2000 Hz (edges 1900 and 2100 Hz) sums bin 1, weighted by the filter at 1 kHz
  double expected = 3.0 * f_2ndorder(2000, 200, 1000) + floor200;
  EXPECT_NEAR(levelAt(*r, 2000), expected, 1e-12 * expected);
}

TEST(Receiver, SineShowsItsAmplitudeAtItsFrequency) {
  // 4096 samples over 1 ms: resolution 1 kHz, 2048 magnitudes; the sine lies in bin 1005, the
  // centre of the 9 kHz band's scan frequency 1005 kHz
  vec values, times;
  sampledSine(4096, 1e-3, 2.0, 1005, values, times);
  std::unique_ptr<vec> r(receiver(&values, &times, -1));
  double floor9k = kNoise * std::sqrt(9e3);
  EXPECT_NEAR(levelAt(*r, 1005e3), 2.0 + floor9k, 1e-9);
  // the neighbouring scan frequencies' bands hold no signal
  EXPECT_NEAR(levelAt(*r, 996e3), floor9k, 1e-9);
  EXPECT_NEAR(levelAt(*r, 1014e3), floor9k, 1e-9);
  // the last point's band starts below the last magnitude
  EXPECT_EQ(r->get(r->getSize() - 1).imag(), 2049e3);
}

TEST(Receiver, RecordLengthRaisesTheTransform) {
  // 1000 samples give 1024 points (512 magnitudes), a minimum of 5000 gives 8192 (4096); with a
  // 1 ms window the last scan point lies below 511 kHz and 4095 kHz
  struct {
    int len;
    double lastFrequency;
  } cases[] = {{-1, 510e3}, {1000, 510e3}, {5000, 4092e3}};
  for (auto& k : cases) {
    vec values, times;
    sampledSine(1000, 1e-3, 1.0, 100, values, times);
    std::unique_ptr<vec> r(receiver(&values, &times, k.len));
    ASSERT_GT(r->getSize(), 0) << k.len;
    EXPECT_EQ(r->get(r->getSize() - 1).imag(), k.lastFrequency) << k.len;
  }
}

TEST(Receiver, SignalsItCannotMeasureGiveNoPoints) {
  struct {
    const char* what;
    std::vector<double> values, times;
  } cases[] = {
      {"no samples", {}, {}},
      {"one sample", {1.0}, {0.0}},
      {"no times", {1.0, 2.0, 3.0}, {}},
      {"one time", {1.0, 2.0, 3.0}, {0.0}},
      {"no time window", {1.0, 2.0, 3.0}, {1e-3, 1e-3, 1e-3}},
      {"time runs backwards", {1.0, 2.0, 3.0}, {2e-3, 1e-3, 0.0}},
  };
  for (auto& k : cases) {
    vec values, times;
    for (double v : k.values) values.add(v);
    for (double t : k.times) times.add(t);
    std::unique_ptr<vec> r(receiver(&values, &times, -1));
    ASSERT_NE(r, nullptr) << k.what;
    EXPECT_EQ(r->getSize(), 0) << k.what;
  }
  std::unique_ptr<vec> none(receiver(nullptr, nullptr, 8));
  EXPECT_EQ(none->getSize(), 0);
}

TEST(Receiver, ShorterTimeVectorLimitsTheSignal) {
  // the signal is taken as far as both vectors reach: the same as the signal cut to the times
  vec values, times, cut;
  sampledSine(2048, 1e-3, 1.0, 300, values, times);
  vec shortTimes;
  for (int i = 0; i < 1024; i++) {
    shortTimes.add(times.get(i));
    cut.add(values.get(i));
  }
  std::unique_ptr<vec> a(receiver(&values, &shortTimes, -1));
  std::unique_ptr<vec> b(receiver(&cut, &shortTimes, -1));
  ASSERT_EQ(a->getSize(), b->getSize());
  ASSERT_GT(a->getSize(), 0);
  for (int i = 0; i < a->getSize(); i++) EXPECT_EQ(a->get(i), b->get(i));
}

} // namespace
