// The BSIM4v3.0 layout functions (conventions in bsim4v30_layout.h). One implementation, the
// layout struct below; the exported functions of both prefixes forward to it.
#include "models/bsim4/bsim4v30_layout.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace tevo {

// On a tie, or when x is NaN, the result is y. The two partials below test the same condition, so
// exactly one of them is 1; at a tie the whole derivative goes to y.
double _max(double x, double y) { return x > y ? x : y; }
double _d0_max(double x, double y) { return x > y ? 1 : 0; }
double _d1_max(double x, double y) { return x > y ? 0 : 1; }

namespace {

// The integer part of a mode, truncated toward zero; a NaN or a value outside the range of int
// has none (it is unmatched), and prints as the nearest end of that range.
bool integerPart(double x, int& g) {
  // The bounds are open and lie one beyond the ends of a 32-bit int, so a fraction that truncates
  // into range still passes: -2147483648.5 becomes -2147483648. The test must precede the cast,
  // because converting a double outside the range of int is undefined; NaN fails both comparisons.
  if (x > -2147483649.0 && x < 2147483648.0) {
    g = (int)x;
    return true;
  }
  // g is set on this path too, because callers print it in their warnings after a false return.
  // NaN > 0 is false, so NaN gives INT_MIN.
  g = x > 0 ? INT_MAX : INT_MIN;
  return false;
}

// The text goes through %s, so a percent sign in it would print literally. In the two helpers
// below the string is itself the format and must hold exactly one conversion, floating for
// sayNumber and int for sayInteger.
void say(const char* text) {
  std::printf("%s", text);
  std::printf("\n");
}
void sayNumber(const char* format, double value) {
  std::printf(format, value);
  std::printf("\n");
}
void sayInteger(const char* format, int value) {
  std::printf(format, value);
  std::printf("\n");
}

// The parity of the finger count: its integer part odd (negative odd ones included); a NaN or
// a count outside the range of int counts as even.
bool oddFingers(double fingers) {
  int k;
  // The remainder takes the sign of k, so -3 % 2 is -1 and a test for 1 would miss it. A
  // fractional count is judged after truncation: 3.7 is odd.
  return integerPart(fingers, k) && k % 2 != 0;
}

// Selects the row table and the pair of counts that a calculation uses, so that source and drain
// share one implementation.
enum side { sourceSide, drainSide };
enum quantity { perimeter, area };
enum count { interiorDrain, endDrain, interiorSource, endSource };

// The kind of end diffusion of each row of the GEO table, per side.
enum endkind { isolated, shared, merged, wideIsolated, allShared };
// Entry g of this table and of drainEnds describe the two sides of the same GEO mode: mode 1 has
// an isolated source and a shared drain, and modes 9 and 10 mirror each other. Both tables have 11
// entries, so callers check that g lies in 0 to 10 before indexing.
constexpr endkind sourceEnds[11] = {isolated, isolated, shared, shared, isolated, shared,
                                    merged,   merged,   merged, wideIsolated, allShared};
constexpr endkind drainEnds[11] = {isolated, shared, isolated, shared, merged, merged,
                                   isolated, shared, merged,   allShared, wideIsolated};

// Static functions without shared state, in pairs of a value and its derivative. The counts feed
// the junction sums and the total resistance; the total also uses the end resistances. A change to
// a formula must be made in both members of its pair, or the derivative stops matching the value.
struct layout {
  // ---- finger counts ----
  static double fingerCount(count c, double f, double m) {
    // For whole f from 1 up, the interior and end counts of a side add up to f. With f = 5, a = 2
    // gives 4 interior and 1 end on either side. With f = 4 and m = 1, b = 1 gives the drain 2 + 2
    // and the source 4 + 0; another m swaps the sides.
    const double a = (f - 1) / 2, b = f / 2 - 1;
    // The mode is compared exactly and without truncation, so any value other than 1 takes the
    // second arrangement. It matters just for even counts.
    const bool odd = oddFingers(f), one = m == 1;
    switch (c) {
    case interiorDrain: return odd ? 2 * _max(a, 0) : one ? 2 * _max(b, 0) : f;
    case endDrain: return odd ? 1 : one ? 2 : 0;
    case interiorSource: return odd ? 2 * _max(a, 0) : one ? f : 2 * _max(b, 0);
    case endSource: return odd ? 1 : one ? 0 : 2;
    }
    return 0;
  }
  // Parity and mode are treated as constants, so this is the slope within the branch that
  // fingerCount takes, with no term for the jump between odd and even counts.
  static double fingerCountDerivative(count c, double f, double m, double df, double dm) {
    const double a = (f - 1) / 2, b = f / 2 - 1;
    const bool odd = oddFingers(f), one = m == 1;
    // The chain rule through 2 * _max(a, 0): 0.5 is the slope of a by f, and the constant 0 adds
    // nothing. For f = 5 this is 1; for f = 1, a is 0 and the tie gives slope 0. byB does the same
    // for b, with its tie at f = 2.
    const double byA = 2 * (_d0_max(a, 0) * 0.5 + _d1_max(a, 0) * 0);
    const double byB = 2 * (_d0_max(b, 0) * 0.5 + _d1_max(b, 0) * 0);
    double byF = 0;
    switch (c) {
    case interiorDrain: byF = odd ? byA : one ? byB : 1; break;
    case interiorSource: byF = odd ? byA : one ? 1 : byB; break;
    case endDrain:
    case endSource: byF = 0; break;
    }
    // The mode selects a branch and has no slope. Its product is still formed, so a NaN or
    // infinite dm makes the result NaN.
    return byF * df + 0.0 * dm;
  }

  // ---- perimeters and areas ----
  struct parts {
    // The contribution of one diffusion of the isolated, shared and merged kind, as a length or an
    // area depending on the quantity asked for. combine multiplies these by counts.
    double iso, sha, mer;
  };
  static parts layoutParts(quantity q, double w, double dmcg, double dmci, double dmdg) {
    if (q == perimeter) {
      // Just the isolated perimeter includes the width, and once. With w = 10, dmcg = 1, dmci = 2
      // and dmdg = 3 the perimeters are 16, 2 and 6, and the areas below are 30, 10 and 30.
      const double t = dmcg + dmci;
      return {(t + t) + w, dmcg + dmcg, dmdg + dmdg};
    }
    return {(dmcg + dmci) * w, dmcg * w, dmdg * w};
  }
  // The parts' derivatives along (dw, ddmcg, ddmci, ddmdg).
  static parts layoutPartsDerivative(quantity q, double w, double dmcg, double dmci, double dmdg,
                                     double dw, double ddmcg, double ddmci, double ddmdg) {
    // The perimeters are linear in the lengths, so their derivatives need just the seeds; the
    // areas below are products and need the values as well.
    if (q == perimeter) return {2 * ddmcg + 2 * ddmci + dw, 2 * ddmcg, 2 * ddmdg};
    return {(ddmcg + ddmci) * w + (dmcg + dmci) * dw, ddmcg * w + dmcg * dw,
            ddmdg * w + dmdg * dw};
  }
  // e and i are the end and interior counts of one side, f the finger count. The last two kinds
  // work from f alone, which is why callers can leave e and i at zero for modes 9 and 10. For
  // example, e = 2, i = 2, iso = 16 and sha = 2 give 36 for an isolated end.
  static double combine(endkind k, double e, double i, double f, const parts& x) {
    switch (k) {
    case isolated: return e * x.iso + i * x.sha;
    case shared: return (e + i) * x.sha;
    case merged: return e * x.mer + i * x.sha;
    case wideIsolated: return x.iso + (f - 1) * x.sha;
    case allShared: return f * x.sha;
    }
    return 0;
  }
  // The product rule applied case by case to combine; the cases of the two functions must stay in
  // step.
  static double combineDerivative(endkind k, double e, double i, double f, const parts& x,
                                  double de, double di, double df, const parts& dx) {
    switch (k) {
    case isolated: return de * x.iso + e * dx.iso + di * x.sha + i * dx.sha;
    case shared: return (de + di) * x.sha + (e + i) * dx.sha;
    case merged: return de * x.mer + e * dx.mer + di * x.sha + i * dx.sha;
    case wideIsolated: return dx.iso + df * x.sha + (f - 1) * dx.sha;
    case allShared: return df * x.sha + f * dx.sha;
    }
    return 0;
  }
  // The unmatched-GEO warning: the source perimeter shows the mode itself, the others its
  // integer part.
  static void unmatchedGeo(side s, quantity q, double geoMode, int g) {
    if (s == sourceSide && q == perimeter)
      sayNumber("Warning: Specified GEO = %e not matched", geoMode);
    else
      sayInteger("Warning: Specified GEO = %d not matched", g);
  }
  static count interiorOf(side s) { return s == sourceSide ? interiorSource : interiorDrain; }
  static count endOf(side s) { return s == sourceSide ? endSource : endDrain; }

  static double junction(side s, quantity q, double f, double geoMode, double m, double w,
                         double dmcg, double dmci, double dmdg) {
    double e = 0, i = 0;
    // The untruncated mode is tested, which agrees with the table row: 8.9 is below 9 and
    // truncates to row 8. Rows 9 and 10 take the finger count directly, and a NaN mode skips the
    // counts and is reported as unmatched below.
    if (geoMode < 9) {
      i = fingerCount(interiorOf(s), f, m);
      e = fingerCount(endOf(s), f, m);
    }
    const parts x = layoutParts(q, w, dmcg, dmci, dmdg);
    int g;
    // integerPart has to run first, since it sets g for the range checks and for the warning. A
    // mode such as -0.5 truncates to 0 and so matches row 0.
    if (!integerPart(geoMode, g) || g < 0 || g > 10) {
      unmatchedGeo(s, q, geoMode, g);
      return 0;
    }
    return combine((s == sourceSide ? sourceEnds : drainEnds)[g], e, i, f, x);
  }

  // The derivative of a count function by each of the n outer arguments (fingers at index
  // fingerIndex, minMode at minIndex): one inner derivative call per outer argument, then the
  // value once.
  template <int n>
  static double countWithPartials(count c, double f, double m, int fingerIndex, int minIndex,
                                  double (&partials)[n]) {
    // A seed of 1 for one argument and 0 for the others turns the directional derivative into a
    // single partial. Outer arguments that are neither fingers nor minMode get two zero seeds,
    // hence a zero partial.
    for (int k = 0; k < n; k++)
      partials[k] = fingerCountDerivative(c, f, m, k == fingerIndex ? 1 : 0, k == minIndex ? 1 : 0);
    return fingerCount(c, f, m);
  }

  // Both arrays follow the argument order of junction: fingers, geoMode, minMode, width, dmcg,
  // dmci, dmdg. The result is the sum of the seven partials, each weighted by its entry in d.
  static double junctionDerivative(side s, quantity q, const double (&a)[7], const double (&d)[7]) {
    const double f = a[0], geoMode = a[1], m = a[2], w = a[3], dmcg = a[4], dmci = a[5],
                 dmdg = a[6];
    double e = 0, i = 0, de[7] = {}, di[7] = {};
    if (geoMode < 9) {
      i = countWithPartials(interiorOf(s), f, m, 0, 2, di);
      e = countWithPartials(endOf(s), f, m, 0, 2, de);
    }
    const parts x = layoutParts(q, w, dmcg, dmci, dmdg);
    int g;
    // This check stands before the loop, so an unmatched mode is reported once rather than once
    // per argument, and the derivative is 0 like the value.
    if (!integerPart(geoMode, g) || g < 0 || g > 10) {
      unmatchedGeo(s, q, geoMode, g);
      return 0;
    }
    const endkind k = (s == sourceSide ? sourceEnds : drainEnds)[g];
    double sum = 0;
    // Pass j forms the partial by argument j: the comparisons become 1 for that argument and 0
    // elsewhere, while de[j] and di[j] carry the effect of the counts. Passes 1 and 2, the two
    // modes, contribute a zero partial.
    for (int j = 0; j < 7; j++) {
      const parts dx =
          layoutPartsDerivative(q, w, dmcg, dmci, dmdg, j == 3, j == 4, j == 5, j == 6);
      sum += combineDerivative(k, e, i, f, x, de[j], di[j], j == 0 ? 1 : 0, dx) * d[j];
    }
    return sum;
  }

  // ---- junction limiting voltage ----
  static double vjm(double V, double I, double Is, double X) {
    // t2 is the positive root of t * t - t1 * t - X = 0, and the result is V times its logarithm.
    // With X = 0 and I / Is = 3, t1 and t2 are both 4 and the result is V * ln 4. Is must not be
    // zero, and a positive X keeps t2 above zero for negative t1 too.
    const double t1 = 1 + I / Is - X;
    const double t2 = 0.5 * (t1 + std::sqrt(t1 * t1 + 4 * X));
    return V * std::log(t2);
  }
  static double vjmDerivative(double V, double I, double Is, double X, double dV, double dI,
                              double dIs, double dX) {
    const double t1 = 1 + I / Is - X;
    const double root = std::sqrt(t1 * t1 + 4 * X);
    const double t2 = 0.5 * (t1 + root);
    const double r = 1 / (2 * root), L = 1 / t2;
    const double uI = 1 / Is, uIs = -I / (Is * Is);
    const double byV = std::log(t2);
    const double byI = V * L * 0.5 * (uI + r * 2 * t1 * uI);
    const double byIs = V * L * 0.5 * (uIs + r * 2 * t1 * uIs);
    // X enters twice: t1 falls by one per unit of X, and the argument of the root changes by 4 - 2
    // * t1.
    const double byX = V * L * 0.5 * (r * (4 - 2 * t1) - 1);
    return byV * dV + byI * dI + byIs * dIs + byX * dX;
  }

  // ---- end resistances ----
  enum contact { endContact, sideContact, unmatchedContact };
  // The same mode can mean different contacts on the two sides: 2 is an end contact at the source
  // and a side contact at the drain. Modes 5 and 6 match at the source alone, 7 and 8 at the drain
  // alone. r is set even when nothing matches, because the callers print it.
  static contact contactOf(double rgeoMode, double sourceFlag, int& r) {
    const bool known = integerPart(rgeoMode, r);
    if (!known) return unmatchedContact;
    if (sourceFlag == 1) {
      if (r == 1 || r == 2 || r == 5) return endContact;
      if (r == 3 || r == 4 || r == 6) return sideContact;
    } else {
      if (r == 1 || r == 3 || r == 7) return endContact;
      if (r == 2 || r == 4 || r == 8) return sideContact;
    }
    return unmatchedContact;
  }
  // isolated: the side contact over dmcg + dmci, a third of the width; shared: over dmcg alone,
  // a sixth
  static double endResistance(bool isolatedEnd, const double (&a)[8]) {
    const double w = a[0], rsh = a[1], dmcg = a[2], dmci = a[3], n = a[5];
    int r;
    switch (contactOf(a[6], a[7], r)) {
    // A zero end count gives 0 instead of a division by zero, and total then treats the end as
    // absent. With rsh = 5, dmcg = 1, w = 10 and n = 2 the result is 0.25.
    case endContact: return n == 0 ? 0 : (rsh * dmcg) / (w * n);
    case sideContact:
      if (isolatedEnd) {
        // The message comes before the test of n, so it is printed even when a zero count makes
        // the result 0.
        if (dmcg + dmci == 0) say("(dmcg + dmci) can not be equal to zero");
        return n == 0 ? 0 : (rsh * w) / ((3 * n) * (dmcg + dmci));
      }
      if (dmcg == 0) say("dmcg can not be equal to zero");
      return n == 0 ? 0 : (rsh * w) / ((6 * n) * dmcg);
    case unmatchedContact: break;
    }
    // The zero returned here makes total fall back on the interior resistance.
    sayInteger("warning: specified rgeo = %d not matched", r);
    return 0;
  }
  static double endResistanceDerivative(bool isolatedEnd, const double (&a)[8],
                                        const double (&d)[8]) {
    const double w = a[0], rsh = a[1], dmcg = a[2], dmci = a[3], n = a[5];
    // p[k] is the partial by a[k]. Entries left at zero belong to arguments that the chosen
    // formula does not use or that merely select a case.
    double p[8] = {};
    int r;
    switch (contactOf(a[6], a[7], r)) {
    case endContact: {
      if (n == 0) return 0;
      const double q = (rsh * dmcg) / (w * n);
      // The end contact falls with the width, so its partial is -q / w; in the side contact below
      // the resistance grows with the width and the sign is positive.
      p[0] = -q / w, p[1] = dmcg / (w * n), p[2] = rsh / (w * n), p[5] = -q / n;
      break;
    }
    case sideContact:
      if (isolatedEnd) {
        if (dmcg + dmci == 0) say("(dmcg + dmci) can not be equal to zero");
        if (n == 0) return 0;
        const double s = dmcg + dmci, q = (rsh * w) / ((3 * n) * s);
        // dmcg and dmci enter through their sum s alone, so their partials are equal.
        p[0] = rsh / (3 * n * s), p[1] = w / (3 * n * s), p[2] = -q / s, p[3] = -q / s;
        p[5] = -q / n;
      } else {
        if (dmcg == 0) say("dmcg can not be equal to zero");
        if (n == 0) return 0;
        const double q = (rsh * w) / ((6 * n) * dmcg);
        p[0] = rsh / (6 * n * dmcg), p[1] = w / (6 * n * dmcg), p[2] = -q / dmcg;
        p[5] = -q / n;
      }
      break;
    case unmatchedContact:
      sayInteger("warning: specified rgeo = %d not matched", r);
      return 0;
    }
    double sum = 0;
    for (int k = 0; k < 8; k++) sum += p[k] * d[k];
    return sum;
  }

  // ---- total resistance ----
  // Arguments: 0 fingers, 1 geoMode, 2 rgeoMode, 3 minMode, 4 junctionWidth, 5 sheetResistance,
  // 6 dmcg, 7 dmci, 8 dmdg, 9 sourceFlag. With derivatives (withPartials), partials[k] receives
  // the partial derivative of the total by argument k; the inner functions are then called as the
  // derivative forms do, once per argument and once for the value.
  static double total(const double (&a)[10], double* partials) {
    const double f = a[0], geoMode = a[1], rgeo = a[2], m = a[3], w = a[4], rsh = a[5],
                 dmcg = a[6], dmci = a[7], dmdg = a[8];
    const bool source = a[9] == 1;
    const bool withPartials = partials != nullptr;
    double nuIntD = 0, nuIntS = 0, nuEndD = 0, nuEndS = 0;
    // The arrays start at zero because later steps fill them just for the paths taken; an
    // untouched array stands for a resistance or count that is constant.
    double dIntD[10] = {}, dIntS[10] = {}, dEndD[10] = {}, dEndS[10] = {};
    double Rint = 0, Rend = 0, dRint[10] = {}, dRend[10] = {};
    // The outer argument list has minMode at index 3, unlike the junction functions, where it is
    // at 2.
    auto countOf = [&](count c, double (&partial)[10]) {
      if (withPartials) return countWithPartials(c, f, m, 0, 3, partial);
      return fingerCount(c, f, m);
    };
    // q = (rsh * x) / (w * n) and its partials, x being argument xi, n a count with partials dn
    auto quotient = [&](double x, int xi, double n, const double* dn, double (&out)[10]) {
      // The partials follow the quotient rule, with numerator rsh * x and denominator w * n. A
      // null dn marks n as constant. For the width the formula reduces to -q / w.
      const double q = (rsh * x) / (w * n);
      if (withPartials)
        for (int k = 0; k < 10; k++)
          out[k] = ((k == 5 ? x : 0) + (k == xi ? rsh : 0)) / (w * n) -
                   q * ((k == 4 ? n : 0) + w * (dn ? dn[k] : 0)) / (w * n);
      return q;
    };
    if (geoMode < 9) {
      nuIntD = countOf(interiorDrain, dIntD);
      nuIntS = countOf(interiorSource, dIntS);
      nuEndD = countOf(endDrain, dEndD);
      nuEndS = countOf(endSource, dEndS);
      const double nuInt = source ? nuIntS : nuIntD;
      const double* dInt = source ? dIntS : dIntD;
      // With no interior diffusions, as for one finger, Rint and its partials stay at 0, which the
      // final choice reads as no interior path.
      Rint = nuInt == 0 ? 0 : quotient(dmcg, 6, nuInt, dInt, dRint);
    }
    const double nuEnd = source ? nuEndS : nuEndD;
    const double* dEnd = source ? dEndS : dEndD;
    auto end = [&](bool isolatedEnd) {
      // The inner functions have their own argument order, so values and seeds are rearranged here
      // and must match index by index. With partials, an unmatched rgeo mode prints its warning
      // eleven times: ten from the derivative calls and one from the value call.
      const double inner[8] = {w, rsh, dmcg, dmci, dmdg, nuEnd, rgeo, source ? 1.0 : 0.0};
      if (withPartials)
        for (int k = 0; k < 10; k++) {
          // dEnd[k] carries the dependence of the end count on the outer arguments into the inner
          // derivative. The last seed is 0 because the source flag just selects a side.
          const double seed[8] = {k == 4 ? 1.0 : 0.0, k == 5 ? 1.0 : 0.0, k == 6 ? 1.0 : 0.0,
                                  k == 7 ? 1.0 : 0.0, k == 8 ? 1.0 : 0.0, dEnd[k],
                                  k == 2 ? 1.0 : 0.0, 0.0};
          dRend[k] = endResistanceDerivative(isolatedEnd, inner, seed);
        }
      return endResistance(isolatedEnd, inner);
    };
    int g;
    const bool known = integerPart(geoMode, g) && g >= 0 && g <= 10;
    if (known) {
      const endkind k = (source ? sourceEnds : drainEnds)[g];
      // rgeoMode is consulted for isolated and shared ends; the remaining kinds have fixed
      // formulas and do not report an unmatched rgeo mode.
      switch (k) {
      case isolated: Rend = end(true); break;
      case shared: Rend = end(false); break;
      case merged:
        // the merged ends of rows 5 and 7 divide by the side's end count
        Rend = (g == 5 || g == 7) ? quotient(dmdg, 8, nuEnd, dEnd, dRend)
                                  : quotient(dmdg, 8, 1, nullptr, dRend);
        break;
      case wideIsolated:
        // This end does not depend on a count. The interior is then spread over f - 2, so 6
        // fingers divide by 4.
        Rend = ((0.5 * rsh) * dmcg) / w;
        if (withPartials)
          for (int j = 0; j < 10; j++)
            dRend[j] = ((j == 5 ? 0.5 * dmcg : 0) + (j == 6 ? 0.5 * rsh : 0)) / w -
                       (j == 4 ? Rend / w : 0);
        // Two fingers leave nothing for the interior, and the quotient would divide by zero.
        // Setting Rint to 0 makes the final choice return Rend alone.
        if (f == 2) {
          Rint = 0;
          for (double& x : dRint) x = 0;
        } else {
          // The initializer sets element 0 to 1 and the rest to 0: the divisor f - 2 changes one
          // for one with the finger count and with no other argument.
          double dn[10] = {1};
          Rint = quotient(dmcg, 6, f - 2, dn, dRint);
        }
        break;
      case allShared: {
        // With no separate end resistance, the final choice returns the interior value rsh * dmcg
        // / (w * f) whenever that is positive.
        Rend = 0;
        for (double& x : dRend) x = 0;
        double dn[10] = {1};
        Rint = quotient(dmcg, 6, f, dn, dRint);
        break;
      }
      }
    } else {
      // Rend is still 0 here. A negative mode has already gone through the count step, so its
      // interior resistance can still be returned; a mode of 11 or more has neither part and
      // yields 0.
      sayInteger("Warning: specified geo = %d not matched", g);
    }
    double R;
    // A part that is zero or negative counts as absent, and the other is returned alone with its
    // own partials. Otherwise the two are in parallel: 2 and 6 give 1.5. Each branch fills all ten
    // partials, which d_get_rtot relies on because its array is not initialized.
    if (Rint <= 0) {
      R = Rend;
      if (withPartials)
        for (int k = 0; k < 10; k++) partials[k] = dRend[k];
    } else if (Rend <= 0) {
      R = Rint;
      if (withPartials)
        for (int k = 0; k < 10; k++) partials[k] = dRint[k];
    } else {
      const double S = Rint + Rend;
      R = Rint * Rend / S;
      if (withPartials)
        for (int k = 0; k < 10; k++)
          partials[k] = (dRint[k] * Rend + Rint * dRend[k]) / S - R * (dRint[k] + dRend[k]) / S;
    }
    if (R == 0) say("Warning: zero resistance returned from get_rtot");
    return R;
  }
};

} // namespace

// Defines the functions for one prefix P; the declaring macro in the header must keep the same
// names and parameter order. The braced lists are positional, so their order must match the
// indices that the layout functions read. d_get_rtot runs total once for the partials, drops the
// value and sums the partials times the given directions.
#define TEVO_BSIM4V30_LAYOUT_DEFINE(P)                                                          \
  double P##get_nuintd(double f, double m) { return layout::fingerCount(interiorDrain, f, m); } \
  double P##get_nuendd(double f, double m) { return layout::fingerCount(endDrain, f, m); }      \
  double P##get_nuints(double f, double m) { return layout::fingerCount(interiorSource, f, m); }\
  double P##get_nuends(double f, double m) { return layout::fingerCount(endSource, f, m); }     \
  double P##d_get_nuintd(double f, double m, double df, double dm) {                            \
    return layout::fingerCountDerivative(interiorDrain, f, m, df, dm);                          \
  }                                                                                             \
  double P##d_get_nuendd(double f, double m, double df, double dm) {                            \
    return layout::fingerCountDerivative(endDrain, f, m, df, dm);                               \
  }                                                                                             \
  double P##d_get_nuints(double f, double m, double df, double dm) {                            \
    return layout::fingerCountDerivative(interiorSource, f, m, df, dm);                         \
  }                                                                                             \
  double P##d_get_nuends(double f, double m, double df, double dm) {                            \
    return layout::fingerCountDerivative(endSource, f, m, df, dm);                              \
  }                                                                                             \
  double P##get_ps(double f, double g, double m, double w, double c, double i, double d) {      \
    return layout::junction(sourceSide, perimeter, f, g, m, w, c, i, d);                        \
  }                                                                                             \
  double P##get_pd(double f, double g, double m, double w, double c, double i, double d) {      \
    return layout::junction(drainSide, perimeter, f, g, m, w, c, i, d);                         \
  }                                                                                             \
  double P##get_as(double f, double g, double m, double w, double c, double i, double d) {      \
    return layout::junction(sourceSide, area, f, g, m, w, c, i, d);                             \
  }                                                                                             \
  double P##get_ad(double f, double g, double m, double w, double c, double i, double d) {      \
    return layout::junction(drainSide, area, f, g, m, w, c, i, d);                              \
  }                                                                                             \
  double P##d_get_ps(double f, double g, double m, double w, double c, double i, double d,      \
                     double df, double dg, double dm, double dw, double dc, double di,          \
                     double dd) {                                                               \
    return layout::junctionDerivative(sourceSide, perimeter, {f, g, m, w, c, i, d},             \
                                      {df, dg, dm, dw, dc, di, dd});                            \
  }                                                                                             \
  double P##d_get_pd(double f, double g, double m, double w, double c, double i, double d,      \
                     double df, double dg, double dm, double dw, double dc, double di,          \
                     double dd) {                                                               \
    return layout::junctionDerivative(drainSide, perimeter, {f, g, m, w, c, i, d},              \
                                      {df, dg, dm, dw, dc, di, dd});                            \
  }                                                                                             \
  double P##d_get_as(double f, double g, double m, double w, double c, double i, double d,      \
                     double df, double dg, double dm, double dw, double dc, double di,          \
                     double dd) {                                                               \
    return layout::junctionDerivative(sourceSide, area, {f, g, m, w, c, i, d},                  \
                                      {df, dg, dm, dw, dc, di, dd});                            \
  }                                                                                             \
  double P##d_get_ad(double f, double g, double m, double w, double c, double i, double d,      \
                     double df, double dg, double dm, double dw, double dc, double di,          \
                     double dd) {                                                               \
    return layout::junctionDerivative(drainSide, area, {f, g, m, w, c, i, d},                   \
                                      {df, dg, dm, dw, dc, di, dd});                            \
  }                                                                                             \
  double P##get_vjm(double v, double i, double s, double x) { return layout::vjm(v, i, s, x); } \
  double P##d_get_vjm(double v, double i, double s, double x, double dv, double di, double ds,  \
                      double dx) {                                                              \
    return layout::vjmDerivative(v, i, s, x, dv, di, ds, dx);                                   \
  }                                                                                             \
  double P##get_rendi(double w, double r, double c, double i, double d, double n, double g,     \
                      double s) {                                                               \
    return layout::endResistance(true, {w, r, c, i, d, n, g, s});                               \
  }                                                                                             \
  double P##get_renda(double w, double r, double c, double i, double d, double n, double g,     \
                      double s) {                                                               \
    return layout::endResistance(false, {w, r, c, i, d, n, g, s});                              \
  }                                                                                             \
  double P##d_get_rendi(double w, double r, double c, double i, double d, double n, double g,   \
                        double s, double dw, double dr, double dc, double di, double dd,        \
                        double dn, double dg, double ds) {                                      \
    return layout::endResistanceDerivative(true, {w, r, c, i, d, n, g, s},                      \
                                           {dw, dr, dc, di, dd, dn, dg, ds});                   \
  }                                                                                             \
  double P##d_get_renda(double w, double r, double c, double i, double d, double n, double g,   \
                        double s, double dw, double dr, double dc, double di, double dd,        \
                        double dn, double dg, double ds) {                                      \
    return layout::endResistanceDerivative(false, {w, r, c, i, d, n, g, s},                     \
                                           {dw, dr, dc, di, dd, dn, dg, ds});                   \
  }                                                                                             \
  double P##get_rtot(double f, double g, double rg, double m, double w, double r, double c,     \
                     double i, double d, double s) {                                            \
    return layout::total({f, g, rg, m, w, r, c, i, d, s}, nullptr);                             \
  }                                                                                             \
  double P##d_get_rtot(double f, double g, double rg, double m, double w, double r, double c,   \
                       double i, double d, double s, double df, double dg, double drg,          \
                       double dm, double dw, double dr, double dc, double di, double dd,        \
                       double ds) {                                                             \
    double p[10];                                                                               \
    layout::total({f, g, rg, m, w, r, c, i, d, s}, p);                                          \
    const double dir[10] = {df, dg, drg, dm, dw, dr, dc, di, dd, ds};                           \
    double sum = 0;                                                                             \
    for (int k = 0; k < 10; k++) sum += p[k] * dir[k];                                          \
    return sum;                                                                                 \
  }

// The expansions stand inside the namespace so that they define the functions the header declares
// there. Both prefixes forward to the same code, so a change to layout affects both devices.
TEVO_BSIM4V30_LAYOUT_DEFINE(bsim4v30nMOS_)
TEVO_BSIM4V30_LAYOUT_DEFINE(bsim4v30pMOS_)

} // namespace tevo
