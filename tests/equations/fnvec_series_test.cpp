// Point series, spline resampling, spectra and transforms with their generated axes, circles,
// plotting and look-ups over an independent variable, and the receiver, random numbers and
// assertions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "capture.h"
#include "equations/evaluate_vectors.h"
#include "fnvec_support.h"

using namespace fnvec_test;
using eqb_test::cpx;
using eqb_test::dbl;
using eqa_test::values;

namespace {

const double PI = 3.141592653589793;

// A series of n two-ports; point i has S11 = 0.1 + 0.05 i, S12 = 0.05, S21 = 2 + 0.1 i, S22 = 0.3j.
constant* twoPorts(int n) {
  // The constant is handed over as a raw pointer. Passed to e.value it belongs to the application,
  // so each call site builds a new series and none is shared between two evaluations.
  constant* c = new constant(TAG_MATVEC);
  c->value.mv = new tevo::matvec(n, 2, 2);
  for (int i = 0; i < n; i++) {
    tevo::matrix m(2);
    m(0, 0) = cplx(0.1 + 0.05 * i, 0.0);
    m(0, 1) = 0.05;
    m(1, 0) = cplx(2.0, 0.1 * i);
    m(1, 1) = cplx(0.0, 0.3);
    c->value.mv->set(m, i);
  }
  return c;
}

} // namespace

// Runs both generators through one table and one evaluation. The count goes in as a double and
// loses its fraction before the range check: 2.9 gives two points, while 1.5 becomes 1 and is
// refused.
TEST(FnvecSeries, LinearAndLogarithmicPoints) {
  evaluation e;
  struct points {
    const char* name;
    double start, stop, count;
    std::vector<cplx> want;
    // A null pointer stands for a case that must pass without a report.
    const char* report;
  };
  const points cases[] = {
      {"linspace", 0, 1, 5, {0, 0.25, 0.5, 0.75, 1}, nullptr},
      {"linspace", -0.9, 0.9, 7, {-0.9, -0.6, -0.3, 0, 0.3, 0.6, 0.9}, nullptr},
      {"linspace", 0, 1, 2.9, {0, 1}, nullptr},
      {"linspace", 0, 1, 1.5, {}, "6:linspace: number of points must be greater than 1"},
      {"linspace", 0, 1, -3, {}, "6:linspace: number of points must be greater than 1"},
      {"linspace", 0, 1, 1e12, {}, "6:linspace: number of points must not exceed 16777216"},
      {"logspace", 1, 1000, 4, {1, 10, 100, 1000}, nullptr},
      {"logspace", 1000, 1, 4, {1000, 100, 10, 1}, nullptr},
      {"logspace", -1, -100, 3, {-1, -10, -100}, nullptr},
      {"logspace", 1e-200, 1e-199, 2, {1e-200, 1e-199}, nullptr},  // whose product underflows
      {"logspace", 0, 10, 5, {0, 0, 0, 0, 0}, "6:logspace: invalid start/stop values"},
      {"logspace", -1, 1, 3, {0, 0, 0}, "6:logspace: invalid start/stop values"},
      {"logspace", 1, 10, 0, {}, "6:logspace: number of points must be greater than 1"},
      {"logspace", 1, 10, 1e10, {}, "6:logspace: number of points must not exceed 16777216"},
  };
  for (const points& c : cases) {
    // A refused count yields an empty vector, but refused start and stop values still yield a
    // vector of the requested length filled with zeros. The rows with five and three zeros pin
    // down that difference.
    constant* r = e.value(c.name, {dbl(c.start), dbl(c.stop), dbl(c.count)});
    std::string what = std::string(c.name) + " " + std::to_string(c.count);
    // This has to stop the test on a mismatch, because the loop below reads positions 0 to
    // want.size() - 1 of the result.
    ASSERT_EQ(r->value.v->getSize(), (int)c.want.size()) << what;
    for (size_t i = 0; i < c.want.size(); i++) {
      // The tolerance is absolute up to magnitude 1 and relative above it: the point 1000 may be
      // off by 1e-9, the point 0.5 by 1e-12.
      double scale = std::max(1.0, std::abs(c.want[i]));
      EXPECT_NEAR(r->value.v->get(i).real(), c.want[i].real(), 1e-12 * scale) << what;
    }
    // The whole list is compared, so an additional report fails the case just as a missing one
    // does, and a report left over from the previous row would show up here.
    EXPECT_EQ(takeReports(), c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{}) << what;
  }
  // The loop above would accept a rounding residue of 1e-17 in the middle of a symmetric axis.
  // This repeats the second row and demands that point 3 compares equal to zero.
  EXPECT_EQ(e.value("linspace", {dbl(-0.9), dbl(0.9), dbl(7)})->value.v->get(3), cplx(0, 0));
}

TEST(FnvecSeries, InterpolationOverAGeneratedAxis) {
  evaluation e;
  // Without a third argument the spline is sampled at 64 points. The data are y = x squared at x =
  // 0, 1, 2, so the ends of the result must be the data's own end values, 0 and 4.
  constant* r = e.value("interpolate", {values({0, 1, 4}), values({0, 1, 2})});
  ASSERT_EQ(r->value.v->getSize(), 64);
  EXPECT_EQ(prep(r), std::vector<std::string>{"Interpolate.0001"});
  EXPECT_EQ(r->hasPrepDependencies, 1);
  tevo::vector* axis = e.generated("Interpolate.0001");
  // The look-up returns null when no equation has that name or its result is not a vector, so the
  // test must stop here before the axis is read.
  ASSERT_NE(axis, nullptr);
  ASSERT_EQ(axis->getSize(), 64);
  expectNear(axis->get(63), 2.0, "last point");
  expectNear(r->value.v->get(0), 0.0, "first value");
  expectNear(r->value.v->get(63), 4.0, "last value");
  EXPECT_EQ(e.apps.back()->args->count(), 2);  // the argument list stays as it is
  // 10.9 is cut to 10 points. The second call gets the next serial number, .0002, and so leaves
  // the axis of the first result untouched.
  constant* ten = e.value("interpolate", {values({0, 1, 4}), values({0, 1, 2}), dbl(10.9)});
  EXPECT_EQ(ten->value.v->getSize(), 10);
  EXPECT_EQ(prep(ten), std::vector<std::string>{"Interpolate.0002"});
  EXPECT_TRUE(takeReports().empty());

  // The arguments are stored as functions and not as constants, because an application owns what
  // it is given. Each row creates its constants only when its turn comes, and nothing is left over
  // if an assertion ends the test early.
  struct refusal {
    constant* (*y)();
    constant* (*x)();
    double n;
    const char* text;
  };
  const refusal cases[] = {
      {[] { return values({1, 2}); }, [] { return values({1, 2}); }, 64, "6:interpolate: number of datapoints must be greater than 2"},
      {[] { return values({1, 2, 3}); }, [] { return values({}); }, 64, "6:nonconformant vector lengths"},
      {[] { return values({1, 2, 3}); }, [] { return values({1, 2, 3, 4}); }, 64, "6:nonconformant vector lengths"},
      {[] { return values({1, 2, 3}); }, [] { return values({1, 2, 3}); }, 1e12, "6:interpolate: number of points must not exceed 16777216"},
  };
  for (const refusal& c : cases) {
    constant* bad = e.value("interpolate", {c.y(), c.x(), dbl(c.n)});
    // A refusal must leave neither points nor the name of an axis behind, otherwise a result would
    // refer to an equation that was not generated.
    EXPECT_EQ(bad->value.v->getSize(), 0) << c.text;
    EXPECT_EQ(bad->getPrepDependencies(), nullptr) << c.text;
    EXPECT_EQ(takeReports(), std::vector<std::string>{c.text});
  }
  // Only the two successful calls may have added an equation, so the four refusals leave the count
  // at 2.
  EXPECT_EQ(e.s.getGeneratedCount(), 2);
}

TEST(FnvecSeries, SpectraAndTheirAxes) {
  evaluation e;
  // Four equal samples put everything into the first bin: the sum 4 divided by the 4 samples is 1.
  // The axis runs over i divided by the time span, here 3 - 0, which gives 0, 1/3, 2/3 and 1.
  constant* f = e.value("Time2Freq", {values({1, 1, 1, 1}), values({0, 1, 2, 3})});
  expectValues(*f->value.v, {1, 0, 0, 0}, "Time2Freq");
  EXPECT_EQ(prep(f), std::vector<std::string>{"Frequency.0001"});
  EXPECT_EQ(f->hasPrepDependencies, 1);
  expectValues(*e.generated("Frequency.0001"), {0, 1.0 / 3, 2.0 / 3, 1}, "frequencies");
  EXPECT_EQ(e.apps.back()->args->count(), 2);
  // The first application still owns f, so the inverse gets its own copy. Handing over f itself
  // would give it two owners. The times come back as i divided by the frequency span of 1.
  constant* t = e.value("Freq2Time", {f->recreate(), values({0, 1.0 / 3, 2.0 / 3, 1})});
  expectValues(*t->value.v, {1, 1, 1, 1}, "Freq2Time");
  // The serial number runs on across different base names, which is why the first Time axis is
  // numbered 0002 after Frequency.0001.
  EXPECT_EQ(prep(t), std::vector<std::string>{"Time.0002"});
  expectValues(*e.generated("Time.0002"), {0, 1, 2, 3}, "times");
  EXPECT_TRUE(takeReports().empty());

  // With vectors of unequal length the result keeps the length of the data but names no axis.
  // Empty data, tested next, gets its own report although both lengths agree.
  constant* odd = e.value("Time2Freq", {values({1, 2, 3}), values({0, 1})});
  EXPECT_EQ(odd->value.v->getSize(), 3);
  EXPECT_EQ(odd->getPrepDependencies(), nullptr);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:nonconformant vector lengths"});
  constant* none = e.value("Time2Freq", {values({}), values({})});
  EXPECT_EQ(none->value.v->getSize(), 0);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:Time2Freq: number of datapoints must be greater than 0"});
  e.value("Freq2Time", {values({}), values({})});
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:Freq2Time: number of datapoints must be greater than 0"});
  // The three refused calls must not have added an axis to the two generated above.
  EXPECT_EQ(e.s.getGeneratedCount(), 2);
}

TEST(FnvecSeries, Transforms) {
  evaluation e;
  struct transform {
    const char* name;
    std::initializer_list<cplx> in;
    int size;
  };
  // The fast transforms extend their input to a power of two, at least 2: three values become 4
  // and one value becomes 2. The dft pair keeps the length 3, and fftshift only reorders.
  const transform cases[] = {{"fft", {1, 2, 3}, 4}, {"fft", {1}, 2}, {"ifft", {1, 2, 3}, 4},
                             {"dft", {1, 2, 3}, 3}, {"idft", {1, 2, 3}, 3}, {"fftshift", {1, 2, 3, 4}, 4}};
  for (const transform& c : cases) {
    constant* r = e.value(c.name, {values(c.in)});
    EXPECT_EQ(r->value.v->getSize(), c.size) << c.name;
    // The flag is set for the five transforms that change the domain and stays 0 for fftshift. No
    // axis is generated in either case, so the list of names remains null even where the flag is
    // 1.
    EXPECT_EQ(r->hasPrepDependencies, std::string(c.name) == "fftshift" ? 0 : 1) << c.name;
    EXPECT_EQ(r->getPrepDependencies(), nullptr) << c.name;
  }
  // The forward transform pads {1, 2, 3} with a zero, and the inverse returns that padded vector.
  // Hence four values are expected, the last of them 0, and not the original three.
  constant* back = e.value("ifft", {e.value("fft", {values({1, 2, 3})})->recreate()});
  expectValues(*back->value.v, {1, 2, 3, 0}, "ifft(fft(v))");
  constant* shifted = e.value("fftshift", {values({1, 2, 3, 4})});
  expectValues(*shifted->value.v, {3, 4, 1, 2}, "fftshift");
  EXPECT_EQ(e.s.getGeneratedCount(), 0);
}

TEST(FnvecSeries, Derivatives) {
  evaluation e;
  // For y = x squared at unit steps the slopes between points are 1, 3 and 5. The ends take the
  // slope next to them, 1 and 5, and the inner points the mean of both neighbours, (1 + 3) / 2 = 2
  // and (3 + 5) / 2 = 4.
  constant* d = e.value("diff", {values({0, 1, 4, 9}), values({0, 1, 2, 3})});
  expectValues(*d->value.v, {1, 2, 4, 5}, "diff");
  constant* d2 = e.value("diff", {values({0, 1, 4, 9}), values({0, 1, 2, 3}), dbl(2)});
  EXPECT_EQ(d2->value.v->getSize(), 4);
  EXPECT_TRUE(takeReports().empty());
  // An order that three points cannot support gives zeros in the length of the data, along with a
  // report that prints the order as a whole number.
  constant* far = e.value("diff", {values({0, 1, 4}), values({0, 1, 2}), dbl(1e9)});
  expectValues(*far->value.v, {0, 0, 0}, "diff of a huge order");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:diff: derivative order 1000000000 too large"});
}

TEST(FnvecSeries, GainCirclesIndexPointsByFrequencyLevelAndAngle) {
  evaluation e;
  constant* r = e.value("GaCircle", {twoPorts(10), values({1.5, 2.0, 3.0})});
  // 10 frequencies times 3 levels times the 64 default angles make 1920 points.
  ASSERT_EQ(r->value.v->getSize(), 1920);
  // The list names the fastest varying axis first, the arcs and then the levels, although the
  // serial numbers show that the level axis was generated before the arcs.
  EXPECT_EQ(prep(r), (std::vector<std::string>{"Arcs.0002", "Ga.0001"}));
  EXPECT_EQ(r->hasPrepDependencies, 0);
  expectValues(*e.generated("Ga.0001"), {1.5, 2.0, 3.0}, "levels");
  EXPECT_EQ(e.generated("Arcs.0002")->getSize(), 64);
  EXPECT_EQ(e.apps.back()->args->count(), 2);  // the default angles leave the list alone

  // frequency 2, level 1, angle 5, from the formulas of the available-gain circle
  cplx s11(0.2, 0), s12(0.05, 0), s21(2.0, 0.2), s22(0, 0.3);
  // The expected point is computed here independently of the tested function. The inputs above are
  // point 2 of twoPorts: S11 = 0.1 + 0.05 * 2 = 0.2 and S21 = 2 + 0.1j * 2.
  cplx dlt = s11 * s22 - s12 * s21;
  double K = (1 - std::norm(s11) - std::norm(s22) + std::norm(dlt)) / 2 / std::abs(s12 * s21);
  // The level 2.0 is a plain gain factor, not decibels, and is normalised by the squared magnitude
  // of S21, 4.04, giving about 0.495.
  double g = 2.0 / std::norm(s21);
  cplx d = 1.0 + g * (std::norm(s11) - std::norm(dlt));
  cplx C = g * std::conj(s11 - std::conj(s22) * dlt) / d;
  double p = std::abs(s12 * s21);
  double R = std::sqrt(1 - 2 * K * g * p + g * g * p * p) / std::abs(d);
  // The 64 angles include both 0 and 360 degrees, so the step is 360 / 63 and not 360 / 64. Angle
  // 5 lies at about 28.57 degrees.
  double theta = PI * (5 * 360.0 / 63) / 180;
  cplx want = C + R * std::exp(cplx(0, theta));
  // The position is (2 * 3 + 1) * 64 + 5 = 453: frequency varies slowest, then the level, then the
  // angle.
  EXPECT_NEAR(std::abs(r->value.v->get(453) - want), 0.0, 1e-12);
  EXPECT_TRUE(takeReports().empty());
}

TEST(FnvecSeries, CircleFormsAndAngles) {
  evaluation e;
  // A scalar as last argument is a number of angles spread over the full turn, ends included: 5
  // gives steps of 90 degrees. The first and last point therefore coincide up to rounding.
  constant* five = e.value("StabCircleL", {twoPorts(1), dbl(5)});
  ASSERT_EQ(five->value.v->getSize(), 5);
  expectNear(five->value.v->get(0), five->value.v->get(4), "first and last point");
  // The temporary vector returned by prep lives until the end of the full expression, which keeps
  // the character pointer valid during the look-up.
  expectValues(*e.generated(prep(five)[0].c_str()), {0, 90, 180, 270, 360}, "arcs");
  EXPECT_EQ(e.apps.back()->args->count(), 2);
  // |S22| < |delta| at point 0 gives a negative radius: the point at angle 0 is C - |R|
  tevo::matrix m(2);
  m(0, 0) = 0.9; m(0, 1) = 0.5; m(1, 0) = 2.0; m(1, 1) = 0.1;
  constant* s = new constant(TAG_MATVEC);
  s->value.mv = new tevo::matvec(1, 2, 2);
  s->value.mv->set(m, 0);
  constant* load = e.value("StabCircleL", {s, values({0, 180})});
  // With these numbers delta is -0.91, D is 0.01 - 0.8281 = -0.8181, the centre about -1.123 and R
  // about -1.222. The point expected at angle 0 is then near -2.346.
  cplx dlt = 0.9 * 0.1 - 0.5 * 2.0;
  double D = 0.01 - std::norm(dlt);
  cplx C = (0.1 - 0.9 * std::conj(dlt)) / D;
  double R = 0.5 * 2.0 / D;
  // Guards the premise of the case: were the numbers changed so that R is positive, the check
  // below would no longer exercise the negative radius.
  ASSERT_LT(R, 0.0);
  expectNear(load->value.v->get(0), C - std::fabs(R), "angle 0");
  EXPECT_TRUE(takeReports().empty());

  // 1.9 is cut to a single point, which is too few. The reports name Circle and not the called
  // function, so the same text serves the stability and the gain circles.
  constant* one = e.value("StabCircleS", {twoPorts(2), dbl(1.9)});
  EXPECT_EQ(one->value.v->getSize(), 0);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:Circle: number of points must be greater than 1"});
  e.value("GpCircle", {twoPorts(2), dbl(2), dbl(1e9)});
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:Circle: number of points must not exceed 16777216"});
  // The limit holds for the whole result, not only for the number of angles: 2000 * 10 * 1000 =
  // 20000000 exceeds 16777216, although 1000 angles alone would pass.
  e.value("GpCircle", {twoPorts(2000), values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), dbl(1000)});
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:Circle: number of points must not exceed 16777216"});
  constant* small = e.value("StabCircleL", {eqb_test::series(3, 1, 1)});
  EXPECT_EQ(small->value.v->getSize(), 0);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:Circle: invalid matrix dimensions"});
  // an empty arc vector gives no points and still generates its axis
  constant* empty = e.value("GaCircle", {twoPorts(2), dbl(2), values({})});
  EXPECT_EQ(empty->value.v->getSize(), 0);
  // The one remaining name is that of the arcs, since a scalar level generates no axis of its own.
  EXPECT_EQ(prep(empty).size(), 1u);
}

TEST(FnvecSeries, NoiseCircles) {
  evaluation e;
  // F equal to Fmin at the first point: that circle is the single point Sopt
  constant* r = e.value("NoiseCircle", {values({cplx(0.3, 0.2), 0.5}), values({1.2, 1.5}), values({20, 25}),
                                         values({1.2, 2.0}), dbl(4)});
  ASSERT_EQ(r->value.v->getSize(), 2 * 2 * 4);
  // These four values are point 0 at level 0. There the noise parameter N is 0, so the radius
  // vanishes and all angles fall on Sopt.
  for (int k = 0; k < 4; k++) expectNear(r->value.v->get(k), cplx(0.3, 0.2), "F = Fmin");
  EXPECT_EQ(prep(r), (std::vector<std::string>{"Arcs.0002", "NF.0001"}));
  // level 2.0 at point 1: N = 12.5 / 25 * 0.5 * |1.5|^2
  double N = 12.5 / 25 * 0.5 * 2.25;
  // N is 0.5625 here, which gives a centre of 0.5 / 1.5625 = 0.32 and a radius of about 0.55. The
  // index below is point 1, level 1 and angle 0 in steps of 2 levels and 4 angles, that is 12.
  double R = std::sqrt(N * N + N * (1 - 0.25)) / (1 + N);
  expectNear(r->value.v->get((1 * 2 + 1) * 4 + 0), 0.5 / (1 + N) + R, "point 1, level 1, angle 0");
  constant* single = e.value("NoiseCircle", {values({0.5}), values({1.5}), values({25}), dbl(2.0)});
  EXPECT_EQ(single->value.v->getSize(), 64);
  EXPECT_EQ(prep(single).size(), 1u);
  EXPECT_TRUE(takeReports().empty());
}

TEST(FnvecSeries, PlotVersusGeneratedAxes) {
  evaluation e;
  constant* y = values({1, 2, 3, 4});
  // The name has to be set before the call, because the application takes over y and the result is
  // expected to carry the name on.
  y->value.v->setName("y");
  constant* r = e.value("PlotVs", {y, values({1, 2}), values({5, 6})});
  EXPECT_STREQ(r->value.v->getName(), "y");
  // Axes are numbered in the order of the arguments but listed in reverse, so the axis given last
  // stands first.
  EXPECT_EQ(prep(r), (std::vector<std::string>{"Versus.0002", "Versus.0001"}));
  EXPECT_EQ(r->hasPrepDependencies, 1);
  expectValues(*e.generated("Versus.0001"), {1, 2}, "first axis");
  constant* series = e.value("PlotVs", {twoPorts(2), values({7, 8})});
  EXPECT_EQ(series->getValueType(), TAG_MATVEC);
  EXPECT_EQ(prep(series), std::vector<std::string>{"Versus.0003"});
}

TEST(FnvecSeries, LookupsOverTheIndependentVariable) {
  evaluation e;
  // The look-ups find the independent variable by the name attached with over(), so these vectors
  // must be in the solver's list before a case runs.
  e.define("x", values({10, 20, 30}));
  e.define("t", values({1, 2, 3, 4}));
  struct lookup {
    const char* name;
    std::initializer_list<cplx> v;
    const char* dep;
    constant* (*target)();
    cplx want;
  };
  // xvalue and yvalue take the nearest entry, and the first one on a tie: 2 is as far from 1 as
  // from 3 and yields x = 10. For max and min a complex value counts as its magnitude, negative
  // unless the real part is positive: 2j counts as -2, which leaves the square root of 2 as
  // maximum.
  const lookup cases[] = {
      {"xvalue", {1, 3, 5}, "x", [] { return dbl(2.9); }, 20},
      {"xvalue", {1, 3, 5}, "x", [] { return dbl(2); }, 10},
      {"xvalue", {1, 3, 5}, "x", [] { return cpx(5, 1); }, 30},
      {"yvalue", {1, 3, 5}, "x", [] { return dbl(15); }, 1},
      {"yvalue", {1, 3, 5}, "x", [] { return dbl(26); }, 5},
      {"avg", {1, -3, 2, 5}, "t", [] { return rng('[', 2, 3, ']'); }, -0.5},
      {"max", {1, -3, 2, 5}, "t", [] { return rng('[', 3, 2, ']'); }, 2},
      {"min", {1, -3, 2, 5}, "t", [] { return rng('[', 2, 3, ']'); }, -3},
      {"max", {-3, cplx(0, 2), cplx(1, 1)}, "x", [] { return rng('.', 0, 0, '.'); }, std::sqrt(2.0)},
      {"min", {-3, cplx(0, 2), cplx(1, 1)}, "x", [] { return rng('.', 0, 0, '.'); }, -3},
      {"max", {1, 2}, "x", [] { return rng('[', 100, 200, ']'); }, -DBL_MAX},
      {"min", {1, 2}, "x", [] { return rng('[', 100, 200, ']'); }, DBL_MAX},
  };
  for (const lookup& c : cases) {
    constant* r = e.value(c.name, {over(c.v, {c.dep}), c.target()});
    // The result is a union whose valid member depends on the type: max and min give a double
    // here, the others a pointer to a complex number.
    cplx got = r->getValueType() == TAG_DOUBLE ? cplx(r->value.d, 0) : *r->value.c;
    // An empty selection returns the start value of the search, which must match exactly. A
    // relative tolerance would allow an error of about 1.8e296 at this magnitude.
    if (std::fabs(c.want.real()) == DBL_MAX) EXPECT_EQ(got, c.want) << c.name;
    else expectNear(got, c.want, c.name);
    EXPECT_TRUE(takeReports().empty()) << c.name;
  }
  // No point lies in the range, so the mean has nothing to average and both parts are NaN, without
  // the extreme values that max and min return.
  constant* none = e.value("avg", {over({1, 2}, {"x"}), rng('[', 100, 200, ']')});
  EXPECT_TRUE(std::isnan(none->value.c->real()) && std::isnan(none->value.c->imag()));
  // two independent variables, none, or a name without a vector
  constant* (*bad[])() = {[] { return over({1, 2}, {"x", "t"}); }, [] { return values({1, 2}); },
                          [] { return over({1, 2}, {"nothing"}); }};
  // The functions are called once per evaluation, as each application needs its own argument. The
  // failure value follows the result type: complex zero for the look-ups, a double zero for max.
  for (auto arg : bad) {
    for (const char* name : {"xvalue", "yvalue"}) {
      EXPECT_EQ(*e.value(name, {arg(), dbl(1)})->value.c, cplx(0, 0)) << name;
      EXPECT_EQ(takeReports(), std::vector<std::string>{"6:not an appropriate dependent data vector"});
    }
    EXPECT_EQ(e.value("max", {arg(), rng('.', 0, 0, '.')})->value.d, 0.0);
    EXPECT_EQ(takeReports(), std::vector<std::string>{"6:not an appropriate dependent data vector"});
  }
}

TEST(FnvecSeries, Ranges) {
  evaluation e;
  using eqa_test::character;
  // Bounds given in descending order are swapped, and both ends belong to the range.
  constant* closed = e.value("range", {dbl(3), dbl(2)});
  EXPECT_STREQ(closed->toString(), "[2,3]");
  EXPECT_TRUE(closed->value.r->inside(2) && closed->value.r->inside(3));
  EXPECT_FALSE(closed->value.r->inside(3.0000001));
  constant* upTo = e.value("range", {character(':'), dbl(5)});
  // The open end is printed as a dot, and the number beside it is only a filler, one below the
  // other bound. It does not limit the range, as -1e300 is still inside.
  EXPECT_STREQ(upTo->toString(), ".4,5]");
  EXPECT_TRUE(upTo->value.r->inside(-1e300) && upTo->value.r->inside(5));
  EXPECT_FALSE(upTo->value.r->inside(5.5));
  EXPECT_STREQ(e.value("range", {dbl(5), character(':')})->toString(), "[5,6.");
  constant* all = e.value("range", {character(':'), character(':')});
  EXPECT_STREQ(all->toString(), ".0,0.");
  EXPECT_TRUE(all->value.r->inside(-7) && all->value.r->inside(1e9));
}

TEST(FnvecSeries, RandomNumbers) {
  evaluation e;
  // Clears the record of an earlier seeding. After it the first srandom takes effect and returns
  // 1; later ones return 0 and change nothing until the next reset.
  evaluate::srand_reset();
  EXPECT_EQ(e.value("srandom", {dbl(42.7)})->value.d, 1.0);
  double first = e.value("random", {})->value.d;
  EXPECT_EQ(e.value("srandom", {dbl(7)})->value.d, 0.0);
  double second = e.value("random", {})->value.d;
  // Both values must have been drawn before this line, because std::srand and std::rand share one
  // generator with the tested functions. Replaying seed 42 for two numbers shows that 42.7 was cut
  // to 42 and that the seed 7 was ignored.
  std::srand(42);
  EXPECT_EQ(first, std::rand() / 2147483647.0);
  EXPECT_EQ(second, std::rand() / 2147483647.0);
  EXPECT_GE(first, 0.0);
  EXPECT_LE(first, 1.0);
  // Pairs the argument with the seed it must turn into: -1 ends up at the largest unsigned value,
  // a fraction is cut off, NaN counts as 0 and 1e300 is held at the maximum.
  const std::pair<double, unsigned> seeds[] = {{-1, 4294967295u}, {3.9, 3u}, {NAN, 0u}, {1e300, 4294967295u}};
  for (auto s : seeds) {
    evaluate::srand_reset();
    EXPECT_EQ(e.value("srandom", {dbl(s.first)})->value.d, 1.0);
    double got = e.value("random", {})->value.d;
    std::srand(s.second);
    EXPECT_EQ(got, std::rand() / 2147483647.0) << s.first;
  }
  // Later tests in the same process should again find the generator open for seeding.
  evaluate::srand_reset();
}

TEST(FnvecSeries, AssertionsAndBugChecks) {
  evaluation e;
  struct check {
    const char* name;
    constant* (*arg)();
    bool holds;
  };
  // assert needs every element to be nonzero, bugon needs every element to be zero, so an empty
  // vector satisfies both. NaN differs from zero and therefore passes assert and fails bugon.
  const check cases[] = {
      {"assert", [] { return dbl(1); }, true},
      {"assert", [] { return dbl(-2); }, true},
      {"assert", [] { return dbl(NAN); }, true},
      {"assert", [] { return values({1, cplx(0, 1)}); }, true},
      {"assert", [] { return values({}); }, true},
      {"assert", [] { return eqb_test::boolean(true); }, true},
      {"assert", [] { return dbl(0); }, false},
      {"assert", [] { return eqb_test::boolean(false); }, false},
      {"assert", [] { return values({1, 0, 2, 0}); }, false},
      {"bugon", [] { return dbl(0); }, true},
      {"bugon", [] { return dbl(-0.0); }, true},
      {"bugon", [] { return eqb_test::boolean(false); }, true},
      {"bugon", [] { return values({0, 0}); }, true},
      {"bugon", [] { return values({}); }, true},
      {"bugon", [] { return dbl(1); }, false},
      {"bugon", [] { return dbl(NAN); }, false},
      {"bugon", [] { return eqb_test::boolean(true); }, false},
      {"bugon", [] { return values({0, 1, 1}); }, false},
  };
  for (const check& c : cases) {
    constant* r = e.value(c.name, {c.arg()});
    ASSERT_EQ(r->getValueType(), TAG_BOOLEAN);
    EXPECT_EQ(r->value.b, c.holds) << c.name << " " << e.apps.back()->toString();
    // At most one report is expected per call, also for {1, 0, 2, 0}, where two elements fail.
    std::vector<std::string> want;
    if (!c.holds) want.push_back(std::string("6:") + c.name + " failled");
    EXPECT_EQ(takeReports(), want) << c.name;
  }
}

TEST(FnvecSeries, ReceiverLevelsOverGeneratedFrequencies) {
  evaluation e;
  // The signal is a 100 kHz sine sampled every microsecond, 256 samples in all, or 25.6 periods.
  tevo::vector t, v;
  for (int i = 0; i < 256; i++) {
    t.add(i * 1e-6);
    v.add(std::sin(2 * PI * 1e5 * i * 1e-6));
  }
  constant* sig = new constant(TAG_VECTOR);
  sig->value.v = new tevo::vector(v);
  constant* times = new constant(TAG_VECTOR);
  times->value.v = new tevo::vector(t);
  constant* r = e.value("receiver", {sig, times});
  ASSERT_EQ(r->getValueType(), TAG_VECTOR);
  std::vector<std::string> names = prep(r);
  ASSERT_EQ(names.size(), 1u);
  // Searching backwards from position 0 tests for a prefix. The serial number is deliberately left
  // open, and the checks below concern the form of the result: one frequency per level and no
  // imaginary parts.
  EXPECT_EQ(names[0].rfind("Frequency.", 0), 0u);
  EXPECT_EQ(r->hasPrepDependencies, 1);
  tevo::vector* f = e.generated(names[0].c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getSize(), r->value.v->getSize());
  for (int i = 0; i < r->value.v->getSize(); i++) EXPECT_EQ(r->value.v->get(i).imag(), 0.0);
  constant* huge = e.value("receiver", {values({1, 2, 3}), values({0, 1, 2}), dbl(1e9)});
  EXPECT_EQ(huge->value.v->getSize(), 0);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"6:receiver: record length must not exceed 16777216"});
}
