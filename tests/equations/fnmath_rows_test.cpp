// The rows of the mathematical functions in the function table: every row evaluates on synthetic
// arguments of its types (ordinary, edge and non-finite values, empty vectors, non-square
// matrices) to a constant of its declared result type without touching its arguments, typing an
// application picks the row, and the rows that share a name stand in their order.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "equations/applications.h"
#include "capture.h"
#include "equations/equation.h"
#include "fnmath_support.h"

using namespace tevo::eqn;
using namespace fnmath_test;

namespace {

// Row names are matched whole, without their argument types, so one entry such as "dbm" takes in
// every row from dbm_D to dbm_V_C. A new row under a listed name is covered at once; a row under a
// new name is skipped until its name is added here.
const std::set<std::string> NAMES = {
    "real", "imag", "abs", "mag", "conj", "norm", "phase", "angle", "arg", "unwrap", "deg2rad", "rad2deg",
    "dB", "sqrt", "exp", "limexp", "ln", "log10", "log2", "signum", "sign", "sinc", "sqr", "sin", "arcsin",
    "cos", "arccos", "tan", "arctan", "cot", "arccot", "sec", "arcsec", "cosec", "arccosec", "sinh",
    "arsinh", "cosh", "arcosh", "tanh", "artanh", "coth", "arcoth", "sech", "arsech", "cosech",
    "arcosech", "ceil", "fix", "step", "floor", "round", "erf", "erfc", "erfinv", "erfcinv", "cumsum",
    "cumavg", "cumprod", "rms", "variance", "stddev", "besseli0", "besselj", "bessely", "polar", "dbm2w",
    "w2dbm", "integrate", "dbm", "runavg", "vt", "kbd"};

bool mine(const application_t& row) { return NAMES.count(row.name) > 0; }
std::string describe(int i) { return "row " + std::to_string(i) + " " + applicationKey(applications[i]); }

// Argument sets: ordinary values; zeros, empty vectors and non-square matrices; negative and
// non-finite values.
constant* sample(int tag, int variant) {
  using namespace eqb_test;
  // Variant 0 has to be acceptable to every row, because both evaluation tests demand that it
  // raises no report. So runavg_V_D gets a two-element vector with n = 2, the largest window
  // allowed. The other variants may be refused: in variant 1 arctan_D_D gets (0, 0).
  switch (tag) {
  case TAG_DOUBLE: return dbl(variant == 0 ? 2.0 : variant == 1 ? 0.0 : variant == 2 ? -3.5 : NaN);
  case TAG_COMPLEX:
    return variant == 0 ? cpx(1, 2) : variant == 1 ? cpx(0, 0) : variant == 2 ? cpx(-1, -1) : cpx(INF, NaN);
  case TAG_VECTOR:
    return variant == 0 ? vec({1.0, cplx(2, 1)})
           : variant == 1 ? vec({})
           : variant == 2 ? vec({-1.0, -0.0, cplx(0, -4)})
                          : vec({NaN, INF, 1e308});
  // Variant 1 has more columns than rows, so an evaluator that mixes up its row and column limits
  // reads or writes outside the matrix or returns the wrong elements.
  case TAG_MATRIX:
    return variant == 0 ? mat(2, 2, {1.0, 2.0, 3.0, 5.0})
           : variant == 1 ? mat(2, 3, {1.0, 0.0, -1.0, 2.0, 0.0, 3.0})
           : variant == 2 ? mat(1, 1, {cplx(-2, 1)})
                          : mat(2, 2, {NaN, INF, 0.0, -1.0});
  case TAG_MATVEC: return variant == 1 ? series(3, 2, 3) : series(variant == 2 ? 1 : 2, 2, 2);
  default: return new constant(tag);
  }
}
// Has to match the branches in sample(): a variant of 4 or more would only repeat the last,
// non-finite set.
const int VARIANTS = 4;

// Every value an argument holds, to see that an evaluator left it alone.
std::vector<cplx> snapshot(const constant* c) {
  // Copies the elements out, so the record stays valid whatever the evaluator does to the argument
  // afterwards. Matrices are flattened row by row, and a series matrix by matrix, in one fixed
  // order, so two snapshots of an unchanged argument agree position by position.
  switch (c->getValueType()) {
  case TAG_MATRIX: {
    std::vector<cplx> out;
    const tevo::matrix& m = *c->value.m;
    for (int r = 0; r < m.getRows(); r++)
      for (int k = 0; k < m.getCols(); k++) out.push_back(m(r, k));
    return out;
  }
  case TAG_MATVEC: {
    std::vector<cplx> out;
    for (int i = 0; i < c->value.mv->getSize(); i++) {
      tevo::matrix m = c->value.mv->get(i);
      for (int r = 0; r < m.getRows(); r++)
        for (int k = 0; k < m.getCols(); k++) out.push_back(m(r, k));
    }
    return out;
  }
  default: return values(c);
  }
}

bool identical(const std::vector<cplx>& a, const std::vector<cplx>& b) {
  // Compares bytes, not numbers: with == the sample {NaN, INF, 1e308} would differ from its own
  // copy, and a change from -0.0 to 0.0 would pass unseen. The empty test comes first because
  // data() of an empty vector may be null, which memcmp must not be given.
  return a.size() == b.size() && (a.empty() || !std::memcmp(a.data(), b.data(), a.size() * sizeof(cplx)));
}

// Address of the separately stored value, used to see whether a result shares its data with an
// argument. A double is held in the constant itself and has no such address, so it gives null.
const void* storage(const constant* c) {
  switch (c->getValueType()) {
  case TAG_COMPLEX: return c->value.c;
  case TAG_VECTOR: return c->value.v;
  case TAG_MATRIX: return c->value.m;
  case TAG_MATVEC: return c->value.mv;
  default: return nullptr;
  }
}

// Finds the position of a row by its key, which is the name followed by the argument types, as in
// "arctan_D_V". The result is -1 for an unknown key and must not be used as an index then.
int indexOf(const std::string& key) {
  const gperfapphash::slot* s = gperfapphash::get(key.c_str(), key.size());
  return s ? s->index : -1;
}

} // namespace

TEST(FnmathRows, EveryRowEvaluatesToItsDeclaredType) {
  int rows = 0;
  // The table has no separate length; a row with a null name ends it.
  for (int i = 0; applications[i].name; i++) {
    const application_t& row = applications[i];
    if (!mine(row)) continue;
    rows++;
    for (int variant = 0; variant < VARIANTS; variant++) {
      std::vector<constant*> args;
      eqb_test::arglist list{};
      for (int k = 0; k < row.nargs; k++) {
        args.push_back(sample(row.argTypes[k], variant));
        list.add(args.back());
      }
      // Has to be taken before the call, since afterwards the original values could no longer be
      // told from changed ones.
      std::vector<std::vector<cplx>> before;
      for (constant* a : args) before.push_back(snapshot(a));
      // Calls the evaluator of the row directly, without the dispatcher, so a failure here points
      // at the function or at the declared types of the row, not at the choice of the row.
      eqb_test::result_ptr r = eqb_test::call(row.evaluator, list);
      std::string what = describe(i) + " variant " + std::to_string(variant);
      ASSERT_NE(r, nullptr) << what;
      EXPECT_EQ(r->getType(), row.resultType) << what;
      EXPECT_EQ(r->getValueType(), row.resultType) << what;
      EXPECT_FALSE(r->borrowed) << what;
      // A result without separate storage cannot share any, so doubles skip this check. Where it
      // applies, even a function that changes nothing, such as real of a matrix, has to return a
      // copy.
      if (storage(r.get())) {
        for (constant* a : args) EXPECT_NE(storage(r.get()), storage(a)) << what;
      }
      for (size_t k = 0; k < args.size(); k++) EXPECT_TRUE(identical(snapshot(args[k]), before[k])) << what;
      // Taken for every variant although only variant 0 is checked; otherwise the report of arctan
      // for (0, 0) would still be waiting when the next row is judged.
      std::vector<std::string> reports = eqb_test::takeReports();
      if (variant == 0) {
        EXPECT_TRUE(reports.empty()) << what;
      }
    }
  }
  // Without this the test would pass without checking anything if no name in the table matched.
  EXPECT_GT(rows, 0);
}

TEST(FnmathRows, TypingAnApplicationPicksTheRow) {
  tevo_test::log_capture logs;
  for (int i = 0; applications[i].name; i++) {
    const application_t& row = applications[i];
    if (!mine(row)) continue;
    // Only the name and the number of arguments are given; the evaluator has to be found from the
    // argument types by evalType(), which therefore runs before evaluate().
    std::unique_ptr<application> app(new application(row.name, row.nargs));
    for (int k = 0; k < row.nargs; k++) {
      constant* c = sample(row.argTypes[k], 0);
      // The first argument becomes the head of the list and later ones are appended, so they stand
      // in the order of argTypes, which decides between rows such as dbm_C_D and dbm_D_C.
      if (!app->args) app->args = c;
      else app->args->append(c);
    }
    EXPECT_EQ(app->evalType(), row.resultType) << describe(i);
    EXPECT_EQ(app->evaluator, row.evaluator) << describe(i);
    constant* r = app->evaluate();
    ASSERT_NE(r, nullptr) << describe(i);
    EXPECT_EQ(r->getType(), row.resultType) << describe(i);
  }
  // Checked once after all rows: ordinary arguments must leave neither an error in the log nor a
  // report.
  EXPECT_EQ(logs.error(), "");
  EXPECT_TRUE(eqb_test::takeReports().empty());
}

TEST(FnmathRows, ResultTypesWhereTheyDifferFromTheArgument) {
  struct Key {
    const char* key;
    int type;
  } keys[] = {{"sqrt_D", TAG_COMPLEX},    {"ln_D", TAG_COMPLEX},       {"log10_D", TAG_COMPLEX},
              {"log2_D", TAG_COMPLEX},    {"arcosh_D", TAG_COMPLEX},   {"arsech_D", TAG_COMPLEX},
              {"arcsin_D", TAG_DOUBLE},   {"exp_D", TAG_DOUBLE},       {"real_C", TAG_DOUBLE},
              {"abs_C", TAG_DOUBLE},      {"mag_C", TAG_DOUBLE},       {"norm_C", TAG_DOUBLE},
              {"phase_C", TAG_DOUBLE},    {"angle_C", TAG_DOUBLE},     {"dB_C", TAG_DOUBLE},
              {"deg2rad_C", TAG_DOUBLE},  {"rad2deg_C", TAG_DOUBLE},   {"conj_C", TAG_COMPLEX},
              {"rms_V", TAG_DOUBLE},      {"variance_C", TAG_DOUBLE},  {"stddev_V", TAG_DOUBLE},
              {"integrate_V_D", TAG_DOUBLE}, {"integrate_V_C", TAG_COMPLEX}, {"dbm_C_D", TAG_COMPLEX},
              {"dbm_D_C", TAG_COMPLEX},   {"arctan_D_D", TAG_DOUBLE},  {"polar_D_D", TAG_COMPLEX},
              {"runavg_D_D", TAG_VECTOR}, {"kbd_D", TAG_VECTOR},       {"besselj_D_C", TAG_COMPLEX},
              {"sqr_M", TAG_MATRIX},      {"real_MV", TAG_MATVEC}};
  // The real forms of sqrt, ln, log10, log2, arcosh and arsech are complex because part of their
  // real arguments has no real result, as with sqrt(-4) = 2j. arcsin_D stays real all the same and
  // gives NaN there.
  for (const Key& k : keys) {
    int i = indexOf(k.key);
    // Stops the test on a missing row, since the next line would otherwise index the table with
    // -1.
    ASSERT_GE(i, 0) << k.key;
    EXPECT_EQ(applications[i].resultType, k.type) << k.key;
  }
  // no matrix forms where the functions have none
  for (const char* key : {"norm_M", "sqrt_M", "sin_M", "arctan_V_C", "unwrap_D", "exp_MV", "rms_M"})
    EXPECT_EQ(indexOf(key), -1) << key;
}

TEST(FnmathRows, AliasesShareTheirEvaluators) {
  for (const char* types : {"_D", "_C", "_V", "_M", "_MV"}) {
    std::string t = types;
    EXPECT_EQ(applications[indexOf("mag" + t)].evaluator, applications[indexOf("abs" + t)].evaluator) << t;
    EXPECT_EQ(applications[indexOf("angle" + t)].evaluator, applications[indexOf("arg" + t)].evaluator) << t;
    // phase and arg must not be merged like the other pairs: phase counts in degrees and arg in
    // radians, so for -2 they give 180 and pi.
    EXPECT_NE(applications[indexOf("phase" + t)].evaluator, applications[indexOf("arg" + t)].evaluator) << t;
  }
}

// Within each list the indices must rise strictly, though other rows may stand between two
// neighbours. The first list strings together rows of different names and so fixes the order of
// whole groups; the others fix the order within one name.
TEST(FnmathRows, RowsOfOneNameStandInTheirOrder) {
  std::vector<std::vector<std::string>> sequences = {
      {"hypot_V_V", "real_D", "real_MV", "dB_MV", "log2_V", "sin_D", "arcosech_V", "signum_D", "sqr_V",
       "ceil_D", "kbd_D"},
      {"arctan_D", "arctan_C", "arctan_V", "arctan_D_D", "arctan_D_V", "arctan_V_D", "arctan_V_V"},
      {"sqr_D", "sqr_C", "sqr_V", "sqr_M", "sqr_MV"},
      {"unwrap_V", "unwrap_V_D", "unwrap_V_D_D"},
      {"dbm_D", "dbm_D_D", "dbm_C", "dbm_C_D", "dbm_V", "dbm_V_D", "dbm_D_C", "dbm_C_C", "dbm_V_C"},
      {"kbd_D_D", "kbd_D"},
  };
  for (const auto& seq : sequences)
    for (size_t k = 1; k < seq.size(); k++) {
      // Needed because a missing row has index -1, which is smaller than every real index and
      // would satisfy the comparison below. A missing last row fails that comparison by itself.
      EXPECT_GE(indexOf(seq[k - 1]), 0) << seq[k - 1];
      EXPECT_LT(indexOf(seq[k - 1]), indexOf(seq[k])) << seq[k - 1] << " before " << seq[k];
    }
}
