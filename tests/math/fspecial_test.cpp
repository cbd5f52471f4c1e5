// Special functions: reference values, symmetry and the IEEE values outside the domains.
#include "math/fspecial.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "scalar_expect.h"

namespace {

using tevo_test::near_rel;
namespace fs = tevo::fspecial;
const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double PI_2 = 1.5707963267948966;

// Real-valued counterpart of the row type in complex_test.cpp. The unnamed namespace lets both
// files define a type of this name without a clash.
struct value_case {
  const char* what;
  double got;
  double want;
};

TEST(Fspecial, InverseErrorAndNormalFunctions) {
  // Several rows are tied by identities. erfcinv(y) = erfinv(1 - y), so erfcinv(1.9) equals
  // erfinv(-0.9). ltqnorm(p) = sqrt(2) erfinv(2p - 1), so p = 0.975 gives 1.414 * erfinv(0.95) =
  // 1.96. A new reference value can be cross-checked the same way.
  const value_case cases[] = {
      {"erfinv(0)", fs::erfinv(0.0), 0.0},
      {"erfinv(0.5)", fs::erfinv(0.5), 0.4769362762044699},
      {"erfinv(0.9)", fs::erfinv(0.9), 1.1630871536766743},
      {"erfinv(-0.9)", fs::erfinv(-0.9), -1.1630871536766743},
      {"erfinv(0.7)", fs::erfinv(0.7), 0.7328690779592167},
      {"erfinv(-0.7)", fs::erfinv(-0.7), -0.7328690779592167},
      {"erfinv(0.999)", fs::erfinv(0.999), 2.3267537655135245},
      {"ltqnorm(0.5)", fs::ltqnorm(0.5), 0.0},
      {"ltqnorm(0.975)", fs::ltqnorm(0.975), 1.959963984540054},
      {"ltqnorm(0.01)", fs::ltqnorm(0.01), -2.326347874040841},
      {"ltqnorm(0.99)", fs::ltqnorm(0.99), 2.326347874040841},
      {"erfcinv(0.5)", fs::erfcinv(0.5), 0.4769362762044699},
      {"erfcinv(1)", fs::erfcinv(1.0), 0.0},
      {"erfcinv(1.9)", fs::erfcinv(1.9), -1.1630871536766743},
  };
  for (const value_case& c : cases) EXPECT_TRUE(near_rel(c.got, c.want)) << c.what;
  // erfinv inverts erf across all three regions
  for (double y = -0.99; y < 1.0; y += 0.09) EXPECT_TRUE(near_rel(std::erf(fs::erfinv(y)), y)) << y;
}

TEST(Fspecial, DomainEdgesGiveIeeeValues) {
  // The ends of the domain, -1 and 1 for erfinv and 0 and 1 for ltqnorm, give infinities; anything
  // beyond them gives NaN.
  EXPECT_EQ(fs::erfinv(1.0), INF);
  EXPECT_EQ(fs::erfinv(-1.0), -INF);
  EXPECT_TRUE(std::isnan(fs::erfinv(1.5)));
  EXPECT_TRUE(std::isnan(fs::erfinv(-1.5)));
  // NaN needs its own check, since a range test such as y < -1 || y > 1 is false for it.
  EXPECT_TRUE(std::isnan(fs::erfinv(NaN)));
  EXPECT_EQ(fs::ltqnorm(0.0), -INF);
  EXPECT_EQ(fs::ltqnorm(1.0), INF);
  EXPECT_TRUE(std::isnan(fs::ltqnorm(-0.1)));
  EXPECT_TRUE(std::isnan(fs::ltqnorm(1.1)));
  EXPECT_TRUE(std::isnan(fs::ltqnorm(NaN)));
  EXPECT_EQ(fs::erf(0.3), std::erf(0.3));
  EXPECT_EQ(fs::erfc(0.3), std::erfc(0.3));
}

TEST(Fspecial, ModifiedBesselI0AcrossItsThreeSeries) {
  // At 1e-9 the first correction x*x/4 is 2.5e-19, far below double precision, so the expected
  // value is 1.0.
  const value_case cases[] = {
      {"i0(0)", fs::i0(0.0), 1.0},
      {"i0(1e-9)", fs::i0(1e-9), 1.0},
      {"i0(1)", fs::i0(1.0), 1.266065877752008},
      {"i0(2)", fs::i0(2.0), 2.2795853023360673},
      {"i0(3)", fs::i0(3.0), 4.880792585865024},
      {"i0(5)", fs::i0(5.0), 27.239871823604442},
      {"i0(8)", fs::i0(8.0), 427.5641157218048},
      {"i0(20)", fs::i0(20.0), 43558282.559553533},
      {"i0(700)", fs::i0(700.0), 1.5295933476718737e+302},
  };
  // Expected values run from 1 to about 1.5e302, so no single absolute tolerance could serve every
  // row.
  for (const value_case& c : cases) EXPECT_TRUE(near_rel(c.got, c.want, 1e-14)) << c.what;
  // I0 is an even function, and the two signs must agree exactly, not just closely.
  EXPECT_EQ(fs::i0(-2.0), fs::i0(2.0));
  EXPECT_EQ(fs::i0(710.0), INF);
}

TEST(Fspecial, CompleteEllipticIntegrals) {
  // The argument is the parameter m, the square of the modulus k: K = 1.854 at m = 0.5 belongs to
  // k = 0.707. Negative m is valid input.
  struct ke_case {
    double m, K, E;
  };
  const ke_case cases[] = {
      {0.5, 1.8540746773013719, 1.3506438810476755},
      {0.0, PI_2, PI_2},
      {-1.0, 1.3110287771460599, 1.9100988945138560},
      {0.99, 3.695637362989875, 1.0159935450252239},
  };
  for (const ke_case& c : cases) {
    // Both results come back through references. No row expects -1, so an output that the call
    // leaves unwritten fails the check.
    double K = -1, E = -1;
    fs::ellip_ke(c.m, K, E);
    EXPECT_TRUE(near_rel(K, c.K)) << c.m;
    EXPECT_TRUE(near_rel(E, c.E)) << c.m;
  }
  // Rows are {m, K, E}. For m = 2 and for NaN both outputs are 0, not NaN, so a caller cannot
  // detect these inputs with std::isnan. At m = 1 only K diverges.
  const double special[][3] = {{1.0, INF, 1.0}, {2.0, 0.0, 0.0}, {-INF, 0.0, INF}, {NaN, 0.0, 0.0}};
  for (const auto& s : special) {
    double K = -1, E = -1;
    fs::ellip_ke(s[0], K, E);
    EXPECT_EQ(K, s[1]) << s[0];
    EXPECT_EQ(E, s[2]) << s[0];
  }
}

TEST(Fspecial, CarlsonIntegralAndJacobianFunctions) {
  EXPECT_TRUE(near_rel(fs::ellip_rf(1, 1, 1), 1.0));
  // Equals K(-1) from the elliptic test above, because K(m) = RF(0, 1 - m, 1) and the order of the
  // arguments does not matter.
  EXPECT_TRUE(near_rel(fs::ellip_rf(0, 1, 2), 1.3110287771460599));
  EXPECT_TRUE(std::isnan(fs::ellip_rf(-1, 1, 1)));
  struct sncndn_case {
    double u, mc, sn, cn, dn;
  };
  // mc is 1 - m. At mc = 1 the functions reduce to sin, cos and 1; at mc = 0 they become tanh and
  // 1 / cosh. Changing the sign of u flips sn alone.
  const sncndn_case cases[] = {
      {0.5, 1.0, std::sin(0.5), std::cos(0.5), 1.0},
      {0.5, 0.0, std::tanh(0.5), 1.0 / std::cosh(0.5), 1.0 / std::cosh(0.5)},
      {0.5, 0.5, 0.4707504736556572, 0.8822663948904403, 0.9429724257773857},
      {-0.5, 0.5, -0.4707504736556572, 0.8822663948904403, 0.9429724257773857},
      {0.0, 0.5, 0.0, 1.0, 1.0},
  };
  for (const sncndn_case& c : cases) {
    // For real u and mc from 0 to 1 no result can reach 9, so an unwritten output shows up.
    double sn = 9, cn = 9, dn = 9;
    fs::ellip_sncndn(c.u, c.mc, sn, cn, dn);
    EXPECT_TRUE(near_rel(sn, c.sn)) << c.u << " " << c.mc;
    EXPECT_TRUE(near_rel(cn, c.cn)) << c.u << " " << c.mc;
    EXPECT_TRUE(near_rel(dn, c.dn)) << c.u << " " << c.mc;
  }
  // a negative complementary parameter (m = 1.5 > 1) keeps sn^2 + cn^2 = 1 and dn^2 + m sn^2 = 1
  double sn, cn, dn;
  fs::ellip_sncndn(0.3, -0.5, sn, cn, dn);
  EXPECT_TRUE(near_rel(sn, 0.28921985591153088));
  EXPECT_TRUE(near_rel(cn, 0.95726269902598493));
  EXPECT_TRUE(near_rel(dn, 0.93516191775529978));
  // The identities test the three outputs against each other, independently of the reference
  // digits: 0.0836 + 0.9164 = 1, and 0.8745 + 1.5 * 0.0836 = 1.
  EXPECT_TRUE(near_rel(sn * sn + cn * cn, 1.0));
  EXPECT_TRUE(near_rel(dn * dn + 1.5 * sn * sn, 1.0));
}

} // namespace
