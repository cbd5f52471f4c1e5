// Values of the element-wise mathematical, trigonometric, rounding, special, running, statistical
// and power-level functions at the points where their definitions fix them: branches of real
// arguments, constants of the real forms, special values and the reports of bad operands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "equations/equation.h"
#include "equations/evaluate_math.h"
#include "fnmath_support.h"

using namespace tevo::eqn;
using namespace fnmath_test;
namespace ev = tevo::eqn::evaluate;

namespace {

// An argument described by its type tag and values (one for a scalar, the elements of a vector).
struct Arg {
  // Decides how build() reads v: a double takes the real part of v[0], a complex number takes both
  // parts of v[0], and every other tag is built as a vector. A scalar must therefore hold one
  // element.
  int tag;
  std::vector<cplx> v;
};
Arg D(double x) { return {TAG_DOUBLE, {cplx(x, 0.0)}}; }
Arg C(double re, double im) { return {TAG_COMPLEX, {cplx(re, im)}}; }
Arg V(std::vector<cplx> e) { return {TAG_VECTOR, e}; }

// Makes a new constant on every call, so the case tables hold plain descriptions and no case can
// see an argument altered by another. A vector starts empty and grows by add(), so an empty list
// gives a vector of size 0.
constant* build(const Arg& a) {
  if (a.tag == TAG_DOUBLE) return eqb_test::dbl(a.v[0].real());
  if (a.tag == TAG_COMPLEX) return eqb_test::cpx(a.v[0].real(), a.v[0].imag());
  constant* c = eqb_test::vec({});
  for (cplx z : a.v) c->value.v->add(z);
  return c;
}

// One call of one evaluator with everything that is expected of it. The evaluator is named
// directly, so args must have the number, order and types that this very form takes; no dispatcher
// converts or checks them.
struct Case {
  const char* what;
  evaluator_t f;
  std::vector<Arg> args;
  int type;                  // type tag of the result
  // Real results are written as complex numbers with a zero imaginary part, to match what values()
  // returns.
  std::vector<cplx> expect;  // its values
  // Given without the "6:" in front, which run() adds before comparing.
  const char* report;        // the one report expected, or null
};

// Runs one case. A null result leaves only this function, so the calling loop still goes on to the
// remaining cases.
void run(const Case& k) {
  eqb_test::arglist list{};
  for (const Arg& a : k.args) list.add(build(a));
  eqb_test::result_ptr r = eqb_test::call(k.f, list);
  ASSERT_NE(r, nullptr) << k.what;
  // The type needs its own check, because values() turns the double 2 and the complex 2+0j into
  // the same list and the comparison of values cannot tell them apart.
  EXPECT_EQ(r->getValueType(), k.type) << k.what;
  // The tolerance is relative and applies to real and imaginary part separately, so an expected 0
  // is met only by an exact zero. This is why the tables write std::cos(PI / 2), about 6e-17,
  // where the mathematical value is 0.
  EXPECT_TRUE(close(values(r.get()), k.expect)) << k.what << ": " << show(values(r.get()));
  // The whole list is compared, so a second report fails the case as well as a missing one. Taking
  // the reports here also keeps them away from the next case.
  std::vector<std::string> reports = eqb_test::takeReports();
  if (k.report)
    EXPECT_EQ(reports, std::vector<std::string>{std::string("6:") + k.report}) << k.what;
  else
    EXPECT_TRUE(reports.empty()) << k.what;
}

const int DBL = TAG_DOUBLE, CPX = TAG_COMPLEX, VEC = TAG_VECTOR;
// The point where limexp passes from the exponential to a straight line, used as the unit of the
// expected values beyond it.
const double E80 = std::exp(80.0);

} // namespace

// Fixes the places where the real, complex and vector forms of a function part ways, besides
// branch cuts, zeros and non-finite values.
TEST(FnmathValues, PartsLogarithmsAndSigns) {
  // dB of the double 10 is 10 log10(10) = 10, but the complex and vector forms use the magnitude
  // as an amplitude and give 20. Past 80, limexp continues as exp(80) * (1 + x - 80), so 81 gives
  // 2 * exp(80). A negative logarithm argument adds j pi divided by the logarithm of the base:
  // log10(-10) = 1 + j pi / ln 10. At 0, signum gives 0 and sign gives 1. deg2rad and rad2deg drop
  // the imaginary part, so 180+5j becomes pi.
  const Case cases[] = {
      {"dB of the double 10", ev::dB_d, {D(10)}, DBL, {10.0}, nullptr},
      {"dB of the complex 10", ev::dB_c, {C(10, 0)}, DBL, {20.0}, nullptr},
      {"dB of 0", ev::dB_d, {D(0)}, DBL, {-INF}, nullptr},
      {"dB of a vector", ev::dB_v, {V({10.0, 0.0})}, VEC, {20.0, -INF}, nullptr},
      {"sqrt(4)", ev::sqrt_d, {D(4)}, CPX, {2.0}, nullptr},
      {"sqrt(-4)", ev::sqrt_d, {D(-4)}, CPX, {cplx(0, 2)}, nullptr},
      {"sqrt of a vector element -4", ev::sqrt_v, {V({-4.0, 9.0})}, VEC, {cplx(0, 2), 3.0}, nullptr},
      {"ln(-1)", ev::ln_d, {D(-1)}, CPX, {cplx(0, PI)}, nullptr},
      {"ln(0)", ev::ln_d, {D(0)}, CPX, {cplx(-INF, 0)}, nullptr},
      {"ln(-1+0j)", ev::ln_c, {C(-1, 0)}, CPX, {cplx(0, PI)}, nullptr},
      {"log10(-10)", ev::log10_d, {D(-10)}, CPX, {cplx(1, 1.3643763538418412)}, nullptr},
      {"log10(-10+0j)", ev::log10_c, {C(-10, 0)}, CPX, {cplx(1, 1.3643763538418412)}, nullptr},
      {"log2(-8)", ev::log2_d, {D(-8)}, CPX, {cplx(2.9999999999999996, 4.532360141827193)}, nullptr},
      {"log2(NaN) takes the non-negative branch", ev::log2_d, {D(NaN)}, CPX, {cplx(NaN, 0)}, nullptr},
      {"limexp(79)", ev::limexp_d, {D(79)}, DBL, {std::exp(79.0)}, nullptr},
      {"limexp(80)", ev::limexp_d, {D(80)}, DBL, {E80}, nullptr},
      {"limexp(81)", ev::limexp_d, {D(81)}, DBL, {2 * E80}, nullptr},
      {"limexp(81+0j)", ev::limexp_c, {C(81, 0)}, CPX, {2 * E80}, nullptr},
      {"exp(j pi/2)", ev::exp_c, {C(0, PI / 2)}, CPX, {cplx(std::cos(PI / 2), 1)}, nullptr},
      {"phase(-2)", ev::phase_d, {D(-2)}, DBL, {180.0}, nullptr},
      {"phase(-0.0)", ev::phase_d, {D(-0.0)}, DBL, {0.0}, nullptr},
      {"arg(-2)", ev::arg_d, {D(-2)}, DBL, {PI}, nullptr},
      {"phase(-1+0j)", ev::phase_c, {C(-1, 0)}, DBL, {180.0}, nullptr},
      {"phase of a vector", ev::phase_v, {V({cplx(0, 1), -1.0})}, VEC, {90.0, 180.0}, nullptr},
      {"abs(3+4j)", ev::abs_c, {C(3, 4)}, DBL, {5.0}, nullptr},
      {"norm with an infinite part", ev::norm_c, {C(INF, NaN)}, DBL, {INF}, nullptr},
      {"conj(1+2j)", ev::conj_c, {C(1, 2)}, CPX, {cplx(1, -2)}, nullptr},
      {"imag(5)", ev::imag_d, {D(5)}, DBL, {0.0}, nullptr},
      {"real of a vector", ev::real_v, {V({cplx(1, 2)})}, VEC, {1.0}, nullptr},
      {"signum(0)", ev::signum_d, {D(0)}, DBL, {0.0}, nullptr},
      {"signum(NaN)", ev::signum_d, {D(NaN)}, DBL, {1.0}, nullptr},
      {"sign(0)", ev::sign_d, {D(0)}, DBL, {1.0}, nullptr},
      {"signum(0j)", ev::signum_c, {C(0, 0)}, CPX, {0.0}, nullptr},
      {"sign(0j)", ev::sign_c, {C(0, 0)}, CPX, {1.0}, nullptr},
      {"signum(3+4j)", ev::signum_c, {C(3, 4)}, CPX, {cplx(0.6, 0.8)}, nullptr},
      {"sinc(0)", ev::sinc_d, {D(0)}, DBL, {1.0}, nullptr},
      {"sinc(0j)", ev::sinc_c, {C(0, 0)}, CPX, {1.0}, nullptr},
      {"sinc of a vector", ev::sinc_v, {V({0.0, PI / 2})}, VEC, {1.0, 2 / PI}, nullptr},
      {"sqr(1+2j)", ev::sqr_c, {C(1, 2)}, CPX, {cplx(-3, 4)}, nullptr},
      {"deg2rad(180+5j)", ev::deg2rad_c, {C(180, 5)}, DBL, {PI}, nullptr},
      {"rad2deg of a vector", ev::rad2deg_v, {V({cplx(PI, 7), PI / 2})}, VEC, {180.0, 90.0}, nullptr},
  };
  for (const Case& k : cases) run(k);
}

// Unwrapping shifts an element by a whole period when the step to it is larger than the tolerance,
// and the shifts add up along the vector.
TEST(FnmathValues, Unwrap) {
  // With the defaults, 0, 3.5, 7 has two steps of 3.5, both above pi, so the second element loses
  // 2 pi and the third 4 pi. Only real parts are shifted. The signs of tolerance and period do not
  // matter: -pi acts like pi, and with 180 and -360 the value 200 becomes -160, after which -150
  // is only 10 away and stays. A step equal to the tolerance is left alone.
  const Case cases[] = {
      {"defaults", ev::unwrap_v_1, {V({0.0, 3.5, 7.0})}, VEC, {0.0, 3.5 - 2 * PI, 7 - 4 * PI}, nullptr},
      {"empty", ev::unwrap_v_1, {V({})}, VEC, {}, nullptr},
      {"one element", ev::unwrap_v_1, {V({cplx(2, 3)})}, VEC, {cplx(2, 3)}, nullptr},
      {"imaginary parts copied", ev::unwrap_v_1, {V({cplx(0, 1), cplx(4, 2)})}, VEC,
       {cplx(0, 1), cplx(4 - 2 * PI, 2)}, nullptr},
      {"negative tolerance", ev::unwrap_v_2, {V({0.0, 3.5, 7.0}), D(-PI)}, VEC,
       {0.0, 3.5 - 2 * PI, 7 - 4 * PI}, nullptr},
      {"a step of exactly the tolerance", ev::unwrap_v_2, {V({0.0, 1.0}), D(1.0)}, VEC, {0.0, 1.0}, nullptr},
      {"negative period", ev::unwrap_v_3, {V({0.0, 200.0, -150.0}), D(180), D(-360)}, VEC,
       {0.0, -160.0, -150.0}, nullptr},
  };
  for (const Case& k : cases) run(k);
}

// Covers arguments outside the real domain, poles, identities between the inverse functions, and
// vector forms including empty input.
TEST(FnmathValues, TrigonometricAndHyperbolic) {
  // arccot(-1) depends on the form: the double one gives 3 pi / 4, the complex and vector ones -pi
  // / 4, exactly pi apart. Poles at 0 give plus infinity for cot, coth, cosec and arcosech. arcosh
  // turns complex below 1, so arcosh(0.5) = j arccos(0.5) = j pi / 3, while artanh(2) and
  // arcoth(0.5) stay real and give NaN. arsech(0.5) equals arcosh(1 / 0.5) = ln(2 + sqrt(3)), and
  // arcoth(3) = 0.5 ln(4 / 2).
  const Case cases[] = {
      {"arcsin(2)", ev::arcsin_d, {D(2)}, DBL, {NaN}, nullptr},
      {"arcsec(0.5)", ev::arcsec_d, {D(0.5)}, DBL, {NaN}, nullptr},
      {"arcosh(0.5)", ev::arcosh_d, {D(0.5)}, CPX, {cplx(0, PI / 3)}, nullptr},
      {"arcosh(2)", ev::arcosh_d, {D(2)}, CPX, {std::log(2 + std::sqrt(3.0))}, nullptr},
      {"arsech(0.5)", ev::arsech_d, {D(0.5)}, CPX, {1.3169578969248166}, nullptr},
      {"artanh(2)", ev::artanh_d, {D(2)}, DBL, {NaN}, nullptr},
      {"artanh(1)", ev::artanh_d, {D(1)}, DBL, {INF}, nullptr},
      {"arcoth(0.5)", ev::arcoth_d, {D(0.5)}, DBL, {NaN}, nullptr},
      {"arcoth(3)", ev::arcoth_d, {D(3)}, DBL, {0.5 * std::log(2.0)}, nullptr},
      {"arccot(-1)", ev::arccot_d, {D(-1)}, DBL, {2.356194490192345}, nullptr},
      {"arccot(-1+0j)", ev::arccot_c, {C(-1, 0)}, CPX, {-PI / 4}, nullptr},
      {"arccot(1)", ev::arccot_d, {D(1)}, DBL, {PI / 4}, nullptr},
      {"arccot of a vector", ev::arccot_v, {V({-1.0})}, VEC, {-PI / 4}, nullptr},
      {"cot(0)", ev::cot_d, {D(0)}, DBL, {INF}, nullptr},
      {"coth(0)", ev::coth_d, {D(0)}, DBL, {INF}, nullptr},
      {"cosec(0)", ev::cosec_d, {D(0)}, DBL, {INF}, nullptr},
      {"arcosech(0)", ev::arcosech_d, {D(0)}, DBL, {INF}, nullptr},
      {"arsinh(1)", ev::arsinh_d, {D(1)}, DBL, {std::log(1 + std::sqrt(2.0))}, nullptr},
      {"arcosech(1)", ev::arcosech_d, {D(1)}, DBL, {std::log(1 + std::sqrt(2.0))}, nullptr},
      {"sec(pi)", ev::sec_d, {D(PI)}, DBL, {-1.0}, nullptr},
      {"sec of a vector", ev::sec_v, {V({0.0, PI})}, VEC, {1.0, -1.0}, nullptr},
      {"cosec of a vector", ev::cosec_v, {V({PI / 2})}, VEC, {1.0}, nullptr},
      {"arcsec of a vector", ev::arcsec_v, {V({1.0, -1.0})}, VEC, {0.0, PI}, nullptr},
      {"arccosec of a vector", ev::arccosec_v, {V({1.0})}, VEC, {PI / 2}, nullptr},
      {"arcosech of a vector", ev::arcosech_v, {V({1.0})}, VEC, {std::log(1 + std::sqrt(2.0))}, nullptr},
      {"sec of an empty vector", ev::sec_v, {V({})}, VEC, {}, nullptr},
      {"arcosech of an empty vector", ev::arcosech_v, {V({})}, VEC, {}, nullptr},
      {"tanh(1+0j)", ev::tanh_c, {C(1, 0)}, CPX, {std::tanh(1.0)}, nullptr},
      {"coth(1+0j)", ev::coth_c, {C(1, 0)}, CPX, {1 / std::tanh(1.0)}, nullptr},
      {"cot(1+0j)", ev::cot_c, {C(1, 0)}, CPX, {1 / std::tan(1.0)}, nullptr},
  };
  for (const Case& k : cases) run(k);
}

// For the same number the double form answers NaN, while the vector form, whose elements are
// complex, continues into the complex plane. Changing one form to agree with the other breaks this
// test.
TEST(FnmathValues, RealFormsStayRealWhereVectorsTurnComplex) {
  struct Pair {
    const char* what;
    evaluator_t real, vec;
    // Must lie outside the real domain of its function: 2 for arcsin, arccos and artanh, and 0.5
    // for arcoth, arcsec and arccosec.
    double x;
  } pairs[] = {{"arcsin", ev::arcsin_d, ev::arcsin_v, 2}, {"arccos", ev::arccos_d, ev::arccos_v, 2},
               {"artanh", ev::artanh_d, ev::artanh_v, 2}, {"arcoth", ev::arcoth_d, ev::arcoth_v, 0.5},
               {"arcsec", ev::arcsec_d, ev::arcsec_v, 0.5}, {"arccosec", ev::arccosec_d, ev::arccosec_v, 0.5}};
  for (const Pair& p : pairs) {
    eqb_test::arglist a{eqb_test::dbl(p.x)}, b{eqb_test::vec({p.x})};
    eqb_test::result_ptr r = eqb_test::call(p.real, a), w = eqb_test::call(p.vec, b);
    EXPECT_TRUE(std::isnan(r->value.d)) << p.what;
    // Guards the reads of element 0 below.
    ASSERT_EQ(w->value.v->getSize(), 1) << p.what;
    // The imaginary part is only required to be non-zero, which leaves open the side of the branch
    // cut that is chosen.
    EXPECT_NE(w->value.v->get(0).imag(), 0.0) << p.what;
    EXPECT_FALSE(std::isnan(w->value.v->get(0).real())) << p.what;
  }
  eqb_test::arglist two{eqb_test::vec({2.0})};
  eqb_test::result_ptr r = eqb_test::call(ev::arcsin_v, two);
  // On the cut above 1 the real part of arcsin stays at pi / 2 and only the imaginary part grows,
  // so the real part can be fixed without settling the sign of the other.
  EXPECT_TRUE(close(r->value.v->get(0).real(), PI / 2));
}

// Covers the direction of rounding, the treatment of complex arguments and the conversion of
// Bessel orders to integers.
TEST(FnmathValues, RoundingAndSpecialFunctions) {
  // Halves round away from zero, 2.5 to 3 and -2.5 to -3, not to the even neighbour; fix cuts
  // towards zero. Rounding and step work on each part, so ceil(1.2-1.2j) = 2-1j, whereas erf and
  // the Bessel functions use the real part alone: erf(1+5j) = erf(1). A Bessel order loses its
  // fraction towards zero, 1.9 to 1 and -0.7 to 0. step is 0.5 at 0 and also at -0.0.
  const Case cases[] = {
      {"ceil(-1.5)", ev::ceil_d, {D(-1.5)}, DBL, {-1.0}, nullptr},
      {"floor(-1.5)", ev::floor_d, {D(-1.5)}, DBL, {-2.0}, nullptr},
      {"fix(-1.5)", ev::fix_d, {D(-1.5)}, DBL, {-1.0}, nullptr},
      {"fix(1.5)", ev::fix_d, {D(1.5)}, DBL, {1.0}, nullptr},
      {"round(2.5)", ev::round_d, {D(2.5)}, DBL, {3.0}, nullptr},
      {"round(-2.5)", ev::round_d, {D(-2.5)}, DBL, {-3.0}, nullptr},
      {"ceil(1.2-1.2j)", ev::ceil_c, {C(1.2, -1.2)}, CPX, {cplx(2, -1)}, nullptr},
      {"round of a vector", ev::round_v, {V({cplx(-2.5, 0.5), 1.4})}, VEC, {cplx(-3, 1), 1.0}, nullptr},
      {"step(0)", ev::step_d, {D(0)}, DBL, {0.5}, nullptr},
      {"step(-0.0)", ev::step_d, {D(-0.0)}, DBL, {0.5}, nullptr},
      {"step(-1)", ev::step_d, {D(-1)}, DBL, {0.0}, nullptr},
      {"step(3)", ev::step_d, {D(3)}, DBL, {1.0}, nullptr},
      {"step(-1+2j)", ev::step_c, {C(-1, 2)}, CPX, {cplx(0, 1)}, nullptr},
      {"erf(1+5j)", ev::erf_c, {C(1, 5)}, CPX, {std::erf(1.0)}, nullptr},
      {"erfc(0.5)", ev::erfc_d, {D(0.5)}, DBL, {std::erfc(0.5)}, nullptr},
      {"erfinv(1)", ev::erfinv_d, {D(1)}, DBL, {INF}, nullptr},
      {"erfinv(-1)", ev::erfinv_d, {D(-1)}, DBL, {-INF}, nullptr},
      {"erfinv(2)", ev::erfinv_d, {D(2)}, DBL, {NaN}, nullptr},
      {"erfinv(erf(0.3))", ev::erfinv_d, {D(std::erf(0.3))}, DBL, {0.3}, nullptr},
      {"besseli0(0)", ev::i0_d, {D(0)}, DBL, {1.0}, nullptr},
      {"besselj(0, 0)", ev::jn_d_d, {D(0), D(0)}, DBL, {1.0}, nullptr},
      {"besselj(1.9, 2.5) is of order 1", ev::jn_d_d, {D(1.9), D(2.5)}, DBL, {::jn(1, 2.5)}, nullptr},
      {"besselj(-0.7, 2.5) is of order 0", ev::jn_d_d, {D(-0.7), D(2.5)}, DBL, {::j0(2.5)}, nullptr},
      {"besselj(1, 2.5+0j)", ev::jn_d_c, {D(1), C(2.5, 0)}, CPX, {::jn(1, 2.5)}, nullptr},
      {"bessely(0, 2+3j)", ev::yn_d_c, {D(0), C(2, 3)}, CPX, {::yn(0, 2.0)}, nullptr},
      {"bessely(2, 1.5)", ev::yn_d_d, {D(2), D(1.5)}, DBL, {::yn(2, 1.5)}, nullptr},
      {"bessely of a vector", ev::yn_d_v, {D(1), V({1.0, 3.0})}, VEC, {::yn(1, 1.0), ::yn(1, 3.0)}, nullptr},
  };
  for (const Case& k : cases) run(k);
}

// Scalars count as vectors of one element, and the single-element and empty cases must not end in
// a division by zero.
TEST(FnmathValues, RunningFunctionsAndStatistics) {
  // rms gives the two end elements half weight but divides by the full length: four ones give
  // sqrt((0.5 + 1 + 1 + 0.5) / 4) = sqrt(0.75). A single element keeps its full weight, so 3+4j
  // gives 5. variance divides by n - 1: for 1, 2, 3 it is (1 + 0 + 1) / 2 = 1, and for j and -j,
  // with mean 0 and squared magnitudes 1, it is 2 / 1 = 2. One element gives 0.
  const Case cases[] = {
      {"cumsum", ev::cumsum_v, {V({1.0, 2.0, 3.0})}, VEC, {1.0, 3.0, 6.0}, nullptr},
      {"cumavg", ev::cumavg_v, {V({1.0, 2.0, 3.0})}, VEC, {1.0, 1.5, 2.0}, nullptr},
      {"cumprod", ev::cumprod_v, {V({1.0, 2.0, 3.0})}, VEC, {1.0, 2.0, 6.0}, nullptr},
      {"cumsum(5)", ev::cumsum_d, {D(5)}, DBL, {5.0}, nullptr},
      {"cumprod(1+2j)", ev::cumprod_c, {C(1, 2)}, CPX, {cplx(1, 2)}, nullptr},
      {"rms(-3)", ev::rms_d, {D(-3)}, DBL, {3.0}, nullptr},
      {"rms(3+4j)", ev::rms_c, {C(3, 4)}, DBL, {5.0}, nullptr},
      {"rms by the trapezoid rule", ev::rms_v, {V({1.0, 1.0, 1.0, 1.0})}, DBL, {0.8660254037844386}, nullptr},
      {"rms of one element", ev::rms_v, {V({cplx(3, 4)})}, DBL, {5.0}, nullptr},
      {"rms of an empty vector", ev::rms_v, {V({})}, DBL, {0.0}, nullptr},
      {"variance", ev::variance_v, {V({1.0, 2.0, 3.0})}, DBL, {1.0}, nullptr},
      {"stddev", ev::stddev_v, {V({1.0, 2.0, 3.0})}, DBL, {1.0}, nullptr},
      {"variance of complex values", ev::variance_v, {V({cplx(0, 1), cplx(0, -1)})}, DBL, {2.0}, nullptr},
      {"variance of one element", ev::variance_v, {V({4.0})}, DBL, {0.0}, nullptr},
      {"variance(7)", ev::variance_d, {D(7)}, DBL, {0.0}, nullptr},
      {"stddev(2+3j)", ev::stddev_c, {C(2, 3)}, DBL, {0.0}, nullptr},
  };
  for (const Case& k : cases) run(k);
}

TEST(FnmathValues, PolarArctangentAndLevels) {
  // The level of 1 V across 50 ohms: 1 / 50 = 0.02 W, and 10 log10(0.02 / 0.001) is about 13.01.
  // No factor 1/2 for peak values enters.
  const double DBM1 = 13.010299956639813;
  // With two doubles, a negative magnitude, even -0.0, gives NaN in both parts, while the complex
  // form accepts -2. For two vectors the shorter one repeats, so four magnitudes meet the angles
  // 0, 180, 0, 180. arctan takes y before x, and (0, 0) returns -pi / 2 along with its report. dbm
  // of 0.5 into 12.5 ohms again means 0.25 / 12.5 = 0.02 W. integrate uses trapezoids, 1.5 + 2.5 =
  // 4 for 1, 2, 3; one element is multiplied by the step, and a double step takes real parts only.
  const Case cases[] = {
      {"polar(2, 90)", ev::polar_d_d, {D(2), D(90)}, CPX, {cplx(1.2246467991473532e-16, 2)}, nullptr},
      {"polar(-2, 0)", ev::polar_d_d, {D(-2), D(0)}, CPX, {cplx(NaN, NaN)}, nullptr},
      {"polar(-0.0, 0)", ev::polar_d_d, {D(-0.0), D(0)}, CPX, {cplx(NaN, NaN)}, nullptr},
      {"polar(1, inf)", ev::polar_d_d, {D(1), D(INF)}, CPX, {cplx(NaN, NaN)}, nullptr},
      {"polar(inf, NaN)", ev::polar_d_d, {D(INF), D(NaN)}, CPX, {cplx(INF, NaN)}, nullptr},
      {"polar(inf, 0)", ev::polar_d_d, {D(INF), D(0)}, CPX, {cplx(INF, 0)}, nullptr},
      {"polar(-2+0j, 0)", ev::polar_c_d, {C(-2, 0), D(0)}, CPX, {-2.0}, nullptr},
      {"polar(1, 90+45j)", ev::polar_d_c, {D(1), C(90, 45)}, CPX, {cplx(std::cos(PI / 2), 1)}, nullptr},
      {"polar(2j, 90+0j)", ev::polar_c_c, {C(0, 2), C(90, 0)}, CPX, {cplx(-2, 2 * std::cos(PI / 2))}, nullptr},
      {"polar(2, angles)", ev::polar_d_v, {D(2), V({0.0, cplx(180, 9)})}, VEC, {2.0, cplx(-2, 2 * std::sin(PI))},
       nullptr},
      {"polar(magnitudes, 90)", ev::polar_v_d, {V({1.0, 2.0}), D(90)}, VEC,
       {cplx(std::cos(PI / 2), 1), cplx(2 * std::cos(PI / 2), 2)}, nullptr},
      {"polar of two vectors", ev::polar_v_v, {V({1.0, 2.0, 3.0, 4.0}), V({0.0, 180.0})}, VEC,
       {1.0, cplx(-2, 2 * std::sin(PI)), 3.0, cplx(-4, 4 * std::sin(PI))}, nullptr},
      {"arctan(0, 0)", ev::arctan2_d_d, {D(0), D(0)}, DBL, {-1.5707963267948966}, "arctan2: not defined for (0,0)"},
      {"arctan(-0.0, 0)", ev::arctan2_d_d, {D(-0.0), D(0)}, DBL, {-1.5707963267948966},
       "arctan2: not defined for (0,0)"},
      {"arctan(1, 0)", ev::arctan2_d_d, {D(1), D(0)}, DBL, {1.5707963267948966}, nullptr},
      {"arctan(1, -1)", ev::arctan2_d_d, {D(1), D(-1)}, DBL, {3 * PI / 4}, nullptr},
      {"dbm2w(30)", ev::dbm2w_d, {D(30)}, DBL, {1.0}, nullptr},
      {"dbm2w(30+0j)", ev::dbm2w_c, {C(30, 0)}, CPX, {1.0}, nullptr},
      {"w2dbm(1)", ev::w2dbm_d, {D(1)}, DBL, {30.0}, nullptr},
      {"w2dbm(0)", ev::w2dbm_d, {D(0)}, DBL, {-INF}, nullptr},
      {"w2dbm of a vector", ev::w2dbm_v, {V({1.0, 0.001})}, VEC, {30.0, 0.0}, nullptr},
      {"dbm(1)", ev::dbm_d, {D(1)}, DBL, {DBM1}, nullptr},
      {"dbm(1, 50)", ev::dbm_d_d, {D(1), D(50)}, DBL, {DBM1}, nullptr},
      {"dbm(1+0j)", ev::dbm_c, {C(1, 0)}, CPX, {DBM1}, nullptr},
      {"dbm(1+0j, 50)", ev::dbm_c_d, {C(1, 0), D(50)}, CPX, {DBM1}, nullptr},
      {"dbm(1+0j, 50+0j)", ev::dbm_c_c, {C(1, 0), C(50, 0)}, CPX, {DBM1}, nullptr},
      {"dbm(1, 50+0j)", ev::dbm_d_c, {D(1), C(50, 0)}, CPX, {DBM1}, nullptr},
      {"dbm of a vector", ev::dbm_v, {V({1.0, cplx(0, 1)})}, VEC, {DBM1, DBM1}, nullptr},
      {"dbm of a vector into 25 ohms", ev::dbm_v_d, {V({0.5}), D(12.5)}, VEC, {DBM1}, nullptr},
      {"integrate(2, 0.5)", ev::integrate_d_d, {D(2), D(0.5)}, DBL, {1.0}, nullptr},
      {"integrate(1+1j, 2j)", ev::integrate_c_c, {C(1, 1), C(0, 2)}, CPX, {cplx(-2, 2)}, nullptr},
      {"integrate of (1, 2, 3)", ev::integrate_v_d, {V({1.0, 2.0, 3.0}), D(1)}, DBL, {4.0}, nullptr},
      {"integrate of real parts only", ev::integrate_v_d, {V({cplx(1, 5), cplx(3, 5)}), D(1)}, DBL, {2.0}, nullptr},
      {"integrate of (5) with step 2", ev::integrate_v_d, {V({5.0}), D(2)}, DBL, {10.0}, nullptr},
      {"integrate with a complex step", ev::integrate_v_c, {V({cplx(1, 1), cplx(3, 1)}), C(0, 1)}, CPX,
       {cplx(-1, 2)}, nullptr},
      {"vt(300)", ev::vt_d, {D(300)}, DBL, {0.025852029978124292}, nullptr},
      {"vt(300+300j)", ev::vt_c, {C(300, 300)}, CPX, {cplx(0.025852029978124292, 0.025852029978124292)}, nullptr},
      {"vt of a vector", ev::vt_v, {V({300.0, 0.0})}, VEC, {0.025852029978124292, 0.0}, nullptr},
  };
  for (const Case& k : cases) run(k);
}

// Both functions cut the count to an integer before they test it, and answer a bad count with one
// report and an empty vector, not with a null result.
TEST(FnmathValues, RunningAverageAndWindowReports) {
  // The scalar form repeats its value n times and has no upper limit, so its message names only
  // the lower one. The vector form cannot average over more elements than there are, hence the
  // longer text below.
  const char* SHORT = "runavg: number n to be averaged over must be larger or equal 1";
  const char* LONG = "runavg: number n to be averaged over must be larger or equal 1 and less or equal than the "
                     "number of vector elements";
  const char* KBD = "kbd: vector length must be greater than zero";
  // A window of two elements is a pair of equal values whose squares add up to 1, which gives 1 /
  // sqrt(2) whatever alpha is.
  const double H = 0.7071067811865476;
  // Averaging m elements over n leaves m - n + 1 results: four elements over 2 give 1.5, 2.5, 3.5,
  // and a window as long as the vector gives one. A count of 2.9 acts as 2, but 0.5 becomes 0 and
  // is refused. For kbd, length 2.7 likewise acts as 2, and length 1 consists of just the middle
  // element, which is 0.
  const Case cases[] = {
      {"runavg(3, 4)", ev::runavg_d_d, {D(3), D(4)}, VEC, {3.0, 3.0, 3.0, 3.0}, nullptr},
      {"runavg(1+1j, 2.9)", ev::runavg_c_d, {C(1, 1), D(2.9)}, VEC, {cplx(1, 1), cplx(1, 1)}, nullptr},
      {"runavg(3, 0.5)", ev::runavg_d_d, {D(3), D(0.5)}, VEC, {}, SHORT},
      {"runavg(3j, -2)", ev::runavg_c_d, {C(0, 3), D(-2)}, VEC, {}, SHORT},
      {"runavg of (1, 2, 3, 4) over 2", ev::runavg_v_d, {V({1.0, 2.0, 3.0, 4.0}), D(2)}, VEC, {1.5, 2.5, 3.5}, nullptr},
      {"runavg over the whole vector", ev::runavg_v_d, {V({1.0, 2.0, 3.0}), D(3)}, VEC, {2.0}, nullptr},
      {"runavg of (1, 2, 3) over 4", ev::runavg_v_d, {V({1.0, 2.0, 3.0}), D(4)}, VEC, {}, LONG},
      {"runavg of a vector over 0", ev::runavg_v_d, {V({1.0}), D(0)}, VEC, {}, LONG},
      {"kbd(a, 2)", ev::kbd_d_d, {D(3), D(2)}, VEC, {H, H}, nullptr},
      {"kbd(a, 2) for another a", ev::kbd_d_d, {D(0.25), D(2.7)}, VEC, {H, H}, nullptr},
      {"kbd(a, 1)", ev::kbd_d_d, {D(3), D(1)}, VEC, {0.0}, nullptr},
      {"kbd(a, 0)", ev::kbd_d_d, {D(3), D(0)}, VEC, {}, KBD},
      {"kbd(a, -3)", ev::kbd_d_d, {D(3), D(-3)}, VEC, {}, KBD},
  };
  for (const Case& k : cases) run(k);
}

// Checks the window by its defining properties instead of by tabulated values, for several alphas
// including 0.
TEST(FnmathValues, KaiserBesselDerivedWindow) {
  for (double alpha : {0.0, 1.0, 4.0}) {
    eqb_test::arglist one{eqb_test::dbl(alpha)};
    eqb_test::result_ptr w = eqb_test::call(ev::kbd_d, one);
    // Without a length argument the window has 64 elements; the loop below reads up to index 63
    // and relies on this.
    ASSERT_EQ(w->value.v->getSize(), 64) << alpha;
    const tevo::vector& v = *w->value.v;
    for (int i = 0; i < 32; i++) {
      // Elements half a window apart have squares that add up to 1, so overlapping halves keep the
      // power constant; for i = 0 these are elements 0 and 32.
      EXPECT_TRUE(close(std::norm(v.get(i)) + std::norm(v.get(i + 32)), 1.0)) << alpha << " " << i;
      // The mirror image has to match exactly, without a tolerance: element 0 equals 63 and
      // element 31 equals 32.
      EXPECT_EQ(v.get(i), v.get(63 - i)) << alpha << " " << i;
      EXPECT_EQ(v.get(i).imag(), 0.0);
    }
    // An odd length has a middle element that belongs to neither half. With 5 elements the halves
    // are 0, 1 and 3, 4, and element 2 stays 0.
    eqb_test::arglist five{eqb_test::dbl(alpha), eqb_test::dbl(5)};
    eqb_test::result_ptr odd = eqb_test::call(ev::kbd_d_d, five);
    ASSERT_EQ(odd->value.v->getSize(), 5);
    EXPECT_EQ(odd->value.v->get(2), cplx(0, 0));
    EXPECT_GT(odd->value.v->get(0).real(), 0.0);
  }
  EXPECT_TRUE(eqb_test::takeReports().empty());
}

TEST(FnmathValues, ThermalVoltageConstantIsBoltzmannOverCharge) {
  // A temperature of 1 makes the result the constant itself, since multiplying by 1 adds no
  // rounding.
  eqb_test::arglist one{eqb_test::dbl(1.0)};
  eqb_test::result_ptr r = eqb_test::call(ev::vt_d, one);
  unsigned long long bits;
  // Copying the bytes reads the bit pattern without breaking the aliasing rules. The comparison is
  // exact, so a constant that differs in the last bit fails here, though it would pass the
  // relative tolerance used for vt(300).
  std::memcpy(&bits, &r->value.d, sizeof bits);
  EXPECT_EQ(bits, 0x3F1697004F8035A5ull);
}
