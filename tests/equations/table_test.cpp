// The function table as the single source of dispatch: every row's key is distinct and finds that
// row, the scan over the table picks the same row for the same argument types, and every row's
// evaluator returns a constant of the row's result type.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "equations/applications.h"
#include "capture.h"
#include "equations/checker.h"
#include "evaluate_support.h"

using namespace tevo::eqn;
using namespace eqb_test;

namespace {

// A value of the first type in the mask; shapes agree with each other (vectors of two elements,
// 2x2 matrices, series of two 2x2 matrices) and no divisor is zero.
constant* sample(int mask) {
  if (mask & TAG_DOUBLE) return dbl(2.0);
  if (mask & TAG_COMPLEX) return cpx(1.0, 2.0);
  if (mask & TAG_VECTOR) return vec({1.0, cplx(2.0, 1.0)});
  if (mask & TAG_MATRIX) return mat(2, 2, {1.0, 2.0, 3.0, 5.0});
  if (mask & TAG_MATVEC) return series(2, 2, 2);
  if (mask & TAG_CHAR) return chr('x');
  if (mask & TAG_STRING) return str("ab");
  if (mask & TAG_BOOLEAN) return boolean(true);
  return new constant(mask);
}

std::string describe(int i) { return "row " + std::to_string(i) + " " + applicationKey(applications[i]); }

// An application of the row's name over sample arguments of the row's types.
application* applicationFor(const application_t& row) {
  int n = row.nargs < 0 ? 3 : row.nargs;
  application* app = new application(row.name, n);
  for (int k = 0; k < n; k++) {
    constant* c = row.nargs < 0 ? dbl(k) : sample(row.argTypes[k]);
    if (!app->args) app->args = c;
    else app->args->append(c);
  }
  return app;
}

} // namespace

TEST(TableTest, KeysAreDistinctAndFindTheirRow) {
  std::set<std::string> seen;
  for (int i = 0; applications[i].name; i++) {
    std::string key = applicationKey(applications[i]);
    EXPECT_TRUE(seen.insert(key).second) << "duplicate key " << describe(i);
    EXPECT_GE(key.size(), 3u) << describe(i);
    EXPECT_LE(key.size(), 21u) << describe(i);
    const gperfapphash::slot* s = gperfapphash::get(key.c_str(), key.size());
    ASSERT_NE(s, nullptr) << describe(i);
    EXPECT_EQ(s->index, i) << describe(i);
    EXPECT_EQ(s->key, key);
  }
}

TEST(TableTest, LookupMissesForeignAndOutOfRangeKeys) {
  const char* misses[] = {"+_D_D_D", "sin_STR", "+_", "+D", "vector_D_D_D", "", "?:_B_B_B_B_B_B_B_B_B_B_B"};
  for (const char* key : misses) EXPECT_EQ(gperfapphash::get(key, strlen(key)), nullptr) << key;
  // the length decides what part of the text is the key
  EXPECT_NE(gperfapphash::get("+_D_Dxyz", 5), nullptr);
  EXPECT_EQ(gperfapphash::get(nullptr, 5), nullptr);
}

TEST(TableTest, ScanAndTypingPickTheKeyedRow) {
  tevo_test::log_capture logs;
  for (int i = 0; applications[i].name; i++) {
    const application_t& row = applications[i];
    std::unique_ptr<application> app(applicationFor(row));
    EXPECT_EQ(scanApplications(app.get()), i) << describe(i);
    EXPECT_EQ(app->evalType(), row.resultType) << describe(i);
    EXPECT_EQ(app->evaluator, row.evaluator) << describe(i);
  }
  EXPECT_EQ(logs.error(), "");
}

// Rows that rightly refuse the plain samples, with the one report each gives on them.
const std::map<std::string, std::string> REFUSING = {
    {"array_V_D", "6:vector index 1 (2) out of bounds [0,1]"},
    {"array_V_D_D", "6:invalid number of vector indices (2 > 1)"},
    {"interpolate_V_V_D", "6:interpolate: number of datapoints must be greater than 2"},
    {"interpolate_V_V", "6:interpolate: number of datapoints must be greater than 2"},
    {"max_V_R", "6:not an appropriate dependent data vector"},
    {"min_V_R", "6:not an appropriate dependent data vector"},
    {"avg_V_R", "6:not an appropriate dependent data vector"},
    {"xvalue_V_D", "6:not an appropriate dependent data vector"},
    {"xvalue_V_C", "6:not an appropriate dependent data vector"},
    {"yvalue_V_D", "6:not an appropriate dependent data vector"},
    {"yvalue_V_C", "6:not an appropriate dependent data vector"},
    {"bugon_D", "6:bugon failled"},
    {"bugon_B", "6:bugon failled"},
    {"bugon_V", "6:bugon failled"},
};

TEST(TableTest, EveryEvaluatorReturnsItsRowType) {
  for (int i = 0; applications[i].name; i++) {
    const application_t& row = applications[i];
    std::string key = applicationKey(row);
    arglist args{};
    int n = row.nargs < 0 ? 3 : row.nargs;
    for (int k = 0; k < n; k++) args.add(row.nargs < 0 ? dbl(k) : sample(row.argTypes[k]));
    result_ptr r = call(row.evaluator, args);
    ASSERT_NE(r, nullptr) << describe(i);
    EXPECT_EQ(r->getType(), row.resultType) << describe(i);
    EXPECT_EQ(r->getValueType(), row.resultType) << describe(i);
    EXPECT_FALSE(r->borrowed) << describe(i);
    std::vector<std::string> reports = takeReports();
    auto refusing = REFUSING.find(key);
    if (refusing == REFUSING.end())
      EXPECT_TRUE(reports.empty()) << describe(i) << ": " << (reports.empty() ? "" : reports[0]);
    else
      EXPECT_EQ(reports, std::vector<std::string>{refusing->second}) << describe(i);
  }
}

int indexOf(const std::string& key) {
  const gperfapphash::slot* s = gperfapphash::get(key.c_str(), key.size());
  return s ? s->index : -1;
}

TEST(TableTest, RowsStandInTheirOrder) {
  // sequences whose relative order the scan depends on; other rows may stand between them
  std::vector<std::vector<std::string>> sequences = {
      {"+_D", "+_C", "+_V", "+_M", "+_MV", "+_D_D", "+_C_C", "+_C_D", "+_D_C", "+_V_D", "+_D_V",
       "+_V_C", "+_C_V", "+_V_V", "+_M_M", "+_M_D", "+_D_M", "+_M_C", "+_C_M", "+_STR_STR",
       "+_CHR_STR", "+_STR_CHR", "+_MV_MV", "+_MV_M", "+_M_MV", "+_MV_D", "+_D_MV", "+_MV_C",
       "+_C_MV", "+_MV_V", "+_V_MV", "-_D", "-_V_MV", "*_D_D", "*_V_MV", "/_D_D", "/_MV_V", "%_D_D",
       "%_V_V", "^_D_D", "^_MV_V", "hypot_D_D", "hypot_V_V"},
      {"*_D_D", "*_C_C", "*_C_D", "*_D_C", "*_V_D", "*_D_V", "*_V_C", "*_C_V", "*_V_V", "*_M_M",
       "*_M_C", "*_C_M", "*_M_D", "*_D_M", "*_MV_MV"},
      {"?:_B_B_B", "?:_B_D_D", "?:_B_D_B", "?:_B_B_D", "?:_B_D_C", "?:_B_C_C", "?:_B_M_M",
       "?:_B_M_C", "?:_B_V_V", "?:_B_V_C", "?:_V_V_V", "?:_V_B_V", "?:_V_V_C", "<=_D_D", "<=_V_V",
       ">=_D_D", "<_D_D", ">_D_D", "==_D_D", "==_V_V", "!=_D_D", "!=_V_V", "!_B", "||_B_B",
       "&&_B_B", "==_B_B", "!=_B_B", "vector", "matrix"},
      {"hypot_V_V", "?:_B_B_B"},
  };
  for (const auto& seq : sequences) {
    for (size_t k = 1; k < seq.size(); k++) {
      EXPECT_GE(indexOf(seq[k - 1]), 0) << seq[k - 1];
      EXPECT_LT(indexOf(seq[k - 1]), indexOf(seq[k])) << seq[k - 1] << " before " << seq[k];
    }
  }
  for (int i = 0; applications[i].name; i++)
    for (int k = applications[i].nargs < 0 ? 0 : applications[i].nargs; k < 16; k++)
      EXPECT_EQ(applications[i].argTypes[k], 0) << describe(i);
}

