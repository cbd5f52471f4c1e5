// Every row of the series, conversion, matrix, circle, look-up, constructor and assertion
// functions: typed by the dispatcher on small arguments of its types, evaluated by a solver, it
// returns a constant of its declared type; the rows whose sample arguments are bad operands
// report exactly their message.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "equations/applications.h"
#include "capture.h"
#include "equations/evaluate_vectors.h"
#include "fnvec_support.h"

using namespace fnvec_test;
using eqb_test::cpx;
using eqb_test::dbl;

namespace {

const std::set<std::string> NAMES = {
    "ztor", "rtoz", "ytor", "rtoy", "rtoswr", "diff", "max", "min", "sum", "prod", "avg", "length",
    "array", "interpolate", "fft", "ifft", "dft", "idft", "Time2Freq", "Freq2Time", "fftshift",
    "stoy", "ytos", "stoz", "ztos", "ytoz", "ztoy", "stos", "twoport", "inverse", "transpose", "det",
    "eye", "adjoint", "Rollet", "Mu", "Mu2", "StabFactor", "StabMeasure", "linspace", "logspace",
    "NoiseCircle", "StabCircleL", "StabCircleS", "GaCircle", "GpCircle", "PlotVs", "xvalue",
    "yvalue", "range", "receiver", "random", "srandom", "assert", "bugon"};

// Two-port S-parameters, 4-element vectors (enough points for a spline), index 2, letter S.
constant* sample(int mask) {
  if (mask & TAG_DOUBLE) return dbl(2.0);
  if (mask & TAG_COMPLEX) return cpx(30.0, 10.0);
  if (mask & TAG_VECTOR) return eqa_test::values({0.1, cplx(0.2, 0.1), 0.3, 0.4});
  if (mask & TAG_MATRIX) return eqb_test::mat(2, 2, {0.0, 0.1, 5.0, 0.0});
  if (mask & TAG_MATVEC) {
    constant* c = new constant(TAG_MATVEC);
    c->value.mv = new tevo::matvec(2, 2, 2);
    for (int i = 0; i < 2; i++) {
      tevo::matrix m(2);
      m(0, 0) = cplx(0.1 * i, 0.1);
      m(0, 1) = 0.1;
      m(1, 0) = 2.0;
      m(1, 1) = cplx(0.3, -0.1);
      c->value.mv->set(m, i);
    }
    return c;
  }
  if (mask & TAG_CHAR) return eqa_test::character('S');
  if (mask & TAG_STRING) return eqa_test::text("abc");
  if (mask & TAG_BOOLEAN) return eqb_test::boolean(true);
  return rng('[', 0.0, 2.0, ']');
}

// Rows whose samples are operands the function refuses, and what it says.
const std::map<std::string, std::string> REFUSED = {
    {"array_V_D_D", "6:invalid number of vector indices (2 > 1)"},
    {"max_V_R", "6:not an appropriate dependent data vector"},
    {"min_V_R", "6:not an appropriate dependent data vector"},
    {"avg_V_R", "6:not an appropriate dependent data vector"},
    {"xvalue_V_D", "6:not an appropriate dependent data vector"},
    {"xvalue_V_C", "6:not an appropriate dependent data vector"},
    {"yvalue_V_D", "6:not an appropriate dependent data vector"},
    {"yvalue_V_C", "6:not an appropriate dependent data vector"},
    {"bugon_B", "6:bugon failled"},
    {"bugon_D", "6:bugon failled"},
    {"bugon_V", "6:bugon failled"},
};

} // namespace

TEST(FnvecRows, EveryRowEvaluatesToItsDeclaredType) {
  tevo_test::log_capture logs;
  int seen = 0;
  for (int i = 0; applications[i].name; i++) {
    const application_t& row = applications[i];
    if (!NAMES.count(row.name)) continue;
    seen++;
    std::string key = applicationKey(row);
    evaluation e;
    application* a = eqa_test::app(row.name, {});
    e.apps.emplace_back(a);
    a->nargs = row.nargs;
    for (int k = 0; k < row.nargs; k++) {
      // a vector beside a matrix gives one reference impedance per port
      bool perPort = k > 0 && (row.argTypes[0] & (TAG_MATRIX | TAG_MATVEC)) && row.argTypes[k] == TAG_VECTOR;
      constant* c = perPort ? eqa_test::values({50.0, 75.0}) : sample(row.argTypes[k]);
      if (a->args) a->args->append(c); else a->args = c;
    }
    a->solver = &e.s;
    EXPECT_EQ(a->evalType(), row.resultType) << key;
    EXPECT_EQ(a->evaluator, row.evaluator) << key;
    constant* r = a->evaluate();
    ASSERT_NE(r, nullptr) << key;
    EXPECT_EQ(r->getType(), row.resultType) << key;
    EXPECT_EQ(r->getValueType(), row.resultType) << key;
    EXPECT_FALSE(r->borrowed) << key;
    std::vector<std::string> reports = takeReports();
    auto refused = REFUSED.find(key);
    if (refused == REFUSED.end())
      EXPECT_TRUE(reports.empty()) << key << ": " << (reports.empty() ? "" : reports[0]);
    else
      EXPECT_EQ(reports, std::vector<std::string>{refused->second}) << key;
    EXPECT_EQ(a->args ? a->args->count() : 0, row.nargs) << key << ": the argument list stays as it is";
  }
  EXPECT_EQ(seen, 220);
  EXPECT_EQ(logs.error(), "");
  evaluate::srand_reset();
}
