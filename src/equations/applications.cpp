// The function table of the equation language, the look-ups over it, and the typing, evaluation
// and differentiation entries of application nodes.
//
// Dispatch: an application's key (name and argument type letters) is looked up first; when it
// misses, the rows of the name are scanned in table order and the first that fits the argument
// types wins. A reference to a generated variable fits any argument type in the scan. Evaluation
// evaluates every argument (nothing short-circuits) and calls the chosen evaluator only when all
// of them gave a result.
#include "equations/applications.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "equations/checker.h"
#include "equations/differentiate.h"
#include "equations/evaluate.h"
#include "equations/evaluate_math.h"
#include "equations/evaluate_vectors.h"
#include "data/logging.h"
#include "data/strlist.h"

namespace tevo {
namespace eqn {

namespace {
// Short names for the type tags, to keep the rows readable. Each tag is a single bit, so an
// argument type is tested against a row with a bitwise and.
constexpr int D = TAG_DOUBLE, C = TAG_COMPLEX, V = TAG_VECTOR, M = TAG_MATRIX, MV = TAG_MATVEC,
              CHR = TAG_CHAR, STR = TAG_STRING, B = TAG_BOOLEAN;
} // namespace

// Rows of one name stay together and in this order; further families take their places between
// the arithmetic rows and the conditional rows, and around the literal rows, as they are added.
const application_t applications[] = {
    // arithmetic
    {"+", D, evaluate::plus_d, 1, {D}},
    {"+", C, evaluate::plus_c, 1, {C}},
    {"+", V, evaluate::plus_v, 1, {V}},
    {"+", M, evaluate::plus_m, 1, {M}},
    {"+", MV, evaluate::plus_mv, 1, {MV}},
    {"+", D, evaluate::plus_d_d, 2, {D, D}},
    {"+", C, evaluate::plus_c_c, 2, {C, C}},
    {"+", C, evaluate::plus_c_d, 2, {C, D}},
    {"+", C, evaluate::plus_d_c, 2, {D, C}},
    {"+", V, evaluate::plus_v_d, 2, {V, D}},
    {"+", V, evaluate::plus_d_v, 2, {D, V}},
    {"+", V, evaluate::plus_v_c, 2, {V, C}},
    {"+", V, evaluate::plus_c_v, 2, {C, V}},
    {"+", V, evaluate::plus_v_v, 2, {V, V}},
    {"+", M, evaluate::plus_m_m, 2, {M, M}},
    {"+", M, evaluate::plus_m_d, 2, {M, D}},
    {"+", M, evaluate::plus_d_m, 2, {D, M}},
    {"+", M, evaluate::plus_m_c, 2, {M, C}},
    {"+", M, evaluate::plus_c_m, 2, {C, M}},
    {"+", STR, evaluate::plus_s_s, 2, {STR, STR}},
    {"+", STR, evaluate::plus_c_s, 2, {CHR, STR}},
    {"+", STR, evaluate::plus_s_c, 2, {STR, CHR}},
    {"+", MV, evaluate::plus_mv_mv, 2, {MV, MV}},
    {"+", MV, evaluate::plus_mv_m, 2, {MV, M}},
    {"+", MV, evaluate::plus_m_mv, 2, {M, MV}},
    {"+", MV, evaluate::plus_mv_d, 2, {MV, D}},
    {"+", MV, evaluate::plus_d_mv, 2, {D, MV}},
    {"+", MV, evaluate::plus_mv_c, 2, {MV, C}},
    {"+", MV, evaluate::plus_c_mv, 2, {C, MV}},
    {"+", MV, evaluate::plus_mv_v, 2, {MV, V}},
    {"+", MV, evaluate::plus_v_mv, 2, {V, MV}},
    {"-", D, evaluate::minus_d, 1, {D}},
    {"-", C, evaluate::minus_c, 1, {C}},
    {"-", V, evaluate::minus_v, 1, {V}},
    {"-", M, evaluate::minus_m, 1, {M}},
    {"-", MV, evaluate::minus_mv, 1, {MV}},
    {"-", D, evaluate::minus_d_d, 2, {D, D}},
    {"-", C, evaluate::minus_c_c, 2, {C, C}},
    {"-", C, evaluate::minus_c_d, 2, {C, D}},
    {"-", C, evaluate::minus_d_c, 2, {D, C}},
    {"-", V, evaluate::minus_v_d, 2, {V, D}},
    {"-", V, evaluate::minus_d_v, 2, {D, V}},
    {"-", V, evaluate::minus_v_c, 2, {V, C}},
    {"-", V, evaluate::minus_c_v, 2, {C, V}},
    {"-", V, evaluate::minus_v_v, 2, {V, V}},
    {"-", M, evaluate::minus_m_m, 2, {M, M}},
    {"-", M, evaluate::minus_m_d, 2, {M, D}},
    {"-", M, evaluate::minus_d_m, 2, {D, M}},
    {"-", M, evaluate::minus_m_c, 2, {M, C}},
    {"-", M, evaluate::minus_c_m, 2, {C, M}},
    {"-", MV, evaluate::minus_mv_mv, 2, {MV, MV}},
    {"-", MV, evaluate::minus_mv_m, 2, {MV, M}},
    {"-", MV, evaluate::minus_m_mv, 2, {M, MV}},
    {"-", MV, evaluate::minus_mv_d, 2, {MV, D}},
    {"-", MV, evaluate::minus_d_mv, 2, {D, MV}},
    {"-", MV, evaluate::minus_mv_c, 2, {MV, C}},
    {"-", MV, evaluate::minus_c_mv, 2, {C, MV}},
    {"-", MV, evaluate::minus_mv_v, 2, {MV, V}},
    {"-", MV, evaluate::minus_v_mv, 2, {V, MV}},
    {"*", D, evaluate::times_d_d, 2, {D, D}},
    {"*", C, evaluate::times_c_c, 2, {C, C}},
    {"*", C, evaluate::times_c_d, 2, {C, D}},
    {"*", C, evaluate::times_d_c, 2, {D, C}},
    {"*", V, evaluate::times_v_d, 2, {V, D}},
    {"*", V, evaluate::times_d_v, 2, {D, V}},
    {"*", V, evaluate::times_v_c, 2, {V, C}},
    {"*", V, evaluate::times_c_v, 2, {C, V}},
    {"*", V, evaluate::times_v_v, 2, {V, V}},
    {"*", M, evaluate::times_m_m, 2, {M, M}},
    {"*", M, evaluate::times_m_c, 2, {M, C}},
    {"*", M, evaluate::times_c_m, 2, {C, M}},
    {"*", M, evaluate::times_m_d, 2, {M, D}},
    {"*", M, evaluate::times_d_m, 2, {D, M}},
    {"*", MV, evaluate::times_mv_mv, 2, {MV, MV}},
    {"*", MV, evaluate::times_mv_m, 2, {MV, M}},
    {"*", MV, evaluate::times_m_mv, 2, {M, MV}},
    {"*", MV, evaluate::times_mv_c, 2, {MV, C}},
    {"*", MV, evaluate::times_c_mv, 2, {C, MV}},
    {"*", MV, evaluate::times_mv_d, 2, {MV, D}},
    {"*", MV, evaluate::times_d_mv, 2, {D, MV}},
    {"*", MV, evaluate::times_mv_v, 2, {MV, V}},
    {"*", MV, evaluate::times_v_mv, 2, {V, MV}},
    {"/", D, evaluate::over_d_d, 2, {D, D}},
    {"/", C, evaluate::over_c_c, 2, {C, C}},
    {"/", C, evaluate::over_c_d, 2, {C, D}},
    {"/", C, evaluate::over_d_c, 2, {D, C}},
    {"/", V, evaluate::over_v_d, 2, {V, D}},
    {"/", V, evaluate::over_d_v, 2, {D, V}},
    {"/", V, evaluate::over_v_c, 2, {V, C}},
    {"/", V, evaluate::over_c_v, 2, {C, V}},
    {"/", V, evaluate::over_v_v, 2, {V, V}},
    {"/", M, evaluate::over_m_c, 2, {M, C}},
    {"/", M, evaluate::over_m_d, 2, {M, D}},
    {"/", MV, evaluate::over_mv_c, 2, {MV, C}},
    {"/", MV, evaluate::over_mv_d, 2, {MV, D}},
    {"/", MV, evaluate::over_mv_v, 2, {MV, V}},
    {"%", D, evaluate::modulo_d_d, 2, {D, D}},
    {"%", C, evaluate::modulo_c_c, 2, {C, C}},
    {"%", C, evaluate::modulo_c_d, 2, {C, D}},
    {"%", C, evaluate::modulo_d_c, 2, {D, C}},
    {"%", V, evaluate::modulo_v_d, 2, {V, D}},
    {"%", V, evaluate::modulo_d_v, 2, {D, V}},
    {"%", V, evaluate::modulo_v_c, 2, {V, C}},
    {"%", V, evaluate::modulo_c_v, 2, {C, V}},
    {"%", V, evaluate::modulo_v_v, 2, {V, V}},
    {"^", D, evaluate::power_d_d, 2, {D, D}},
    {"^", C, evaluate::power_c_c, 2, {C, C}},
    {"^", C, evaluate::power_c_d, 2, {C, D}},
    {"^", C, evaluate::power_d_c, 2, {D, C}},
    {"^", V, evaluate::power_v_d, 2, {V, D}},
    {"^", V, evaluate::power_d_v, 2, {D, V}},
    {"^", V, evaluate::power_v_c, 2, {V, C}},
    {"^", V, evaluate::power_c_v, 2, {C, V}},
    {"^", V, evaluate::power_v_v, 2, {V, V}},
    {"^", M, evaluate::power_m_d, 2, {M, D}},
    {"^", M, evaluate::power_m_c, 2, {M, C}},
    {"^", MV, evaluate::power_mv_d, 2, {MV, D}},
    {"^", MV, evaluate::power_mv_c, 2, {MV, C}},
    {"^", MV, evaluate::power_mv_v, 2, {MV, V}},
    {"hypot", D, evaluate::xhypot_d_d, 2, {D, D}},
    {"hypot", D, evaluate::xhypot_c_c, 2, {C, C}},
    {"hypot", D, evaluate::xhypot_c_d, 2, {C, D}},
    {"hypot", D, evaluate::xhypot_d_c, 2, {D, C}},
    {"hypot", V, evaluate::xhypot_v_d, 2, {V, D}},
    {"hypot", V, evaluate::xhypot_d_v, 2, {D, V}},
    {"hypot", V, evaluate::xhypot_v_c, 2, {V, C}},
    {"hypot", V, evaluate::xhypot_c_v, 2, {C, V}},
    {"hypot", V, evaluate::xhypot_v_v, 2, {V, V}},
    // element-wise mathematics, trigonometry, rounding, special functions and statistics
#include "equations/rows_math.inc"
    // reductions, transforms, conversions, matrix functions, point series, circles and lookups
#include "equations/rows_vectors.inc"
    // conditional, comparisons and boolean operators
    {"?:", B, evaluate::ifthenelse_b_b, 3, {B, B, B}},
    {"?:", D, evaluate::ifthenelse_d_d, 3, {B, D, D}},
    {"?:", D, evaluate::ifthenelse_d_b, 3, {B, D, B}},
    {"?:", D, evaluate::ifthenelse_b_d, 3, {B, B, D}},
    {"?:", C, evaluate::ifthenelse_c_c, 3, {B, D, C}},
    {"?:", C, evaluate::ifthenelse_c_c, 3, {B, B, C}},
    {"?:", C, evaluate::ifthenelse_c_c, 3, {B, C, D}},
    {"?:", C, evaluate::ifthenelse_c_c, 3, {B, C, B}},
    {"?:", C, evaluate::ifthenelse_c_c, 3, {B, C, C}},
    {"?:", M, evaluate::ifthenelse_m_m, 3, {B, M, M}},
    {"?:", M, evaluate::ifthenelse_m_m, 3, {B, B, M}},
    {"?:", M, evaluate::ifthenelse_m_m, 3, {B, D, M}},
    {"?:", M, evaluate::ifthenelse_m_m, 3, {B, C, M}},
    {"?:", M, evaluate::ifthenelse_m_m, 3, {B, M, B}},
    {"?:", M, evaluate::ifthenelse_m_m, 3, {B, M, D}},
    {"?:", M, evaluate::ifthenelse_m_m, 3, {B, M, C}},
    {"?:", V, evaluate::ifthenelse_v_v, 3, {B, V, V}},
    {"?:", V, evaluate::ifthenelse_v_v, 3, {B, B, V}},
    {"?:", V, evaluate::ifthenelse_v_v, 3, {B, D, V}},
    {"?:", V, evaluate::ifthenelse_v_v, 3, {B, C, V}},
    {"?:", V, evaluate::ifthenelse_v_v, 3, {B, V, B}},
    {"?:", V, evaluate::ifthenelse_v_v, 3, {B, V, D}},
    {"?:", V, evaluate::ifthenelse_v_v, 3, {B, V, C}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, V, V}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, B, V}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, D, V}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, C, V}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, B, B}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, D, B}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, C, B}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, V, B}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, B, D}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, D, D}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, C, D}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, V, D}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, B, C}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, D, C}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, C, C}},
    {"?:", V, evaluate::ifthenelse_v_v_v, 3, {V, V, C}},
    {"<=", B, evaluate::lessorequal_d_d, 2, {D, D}},
    {"<=", B, evaluate::lessorequal_d_c, 2, {D, C}},
    {"<=", V, evaluate::lessorequal_d_v, 2, {D, V}},
    {"<=", B, evaluate::lessorequal_c_d, 2, {C, D}},
    {"<=", B, evaluate::lessorequal_c_c, 2, {C, C}},
    {"<=", V, evaluate::lessorequal_c_v, 2, {C, V}},
    {"<=", V, evaluate::lessorequal_v_d, 2, {V, D}},
    {"<=", V, evaluate::lessorequal_v_c, 2, {V, C}},
    {"<=", V, evaluate::lessorequal_v_v, 2, {V, V}},
    {">=", B, evaluate::greaterorequal_d_d, 2, {D, D}},
    {">=", B, evaluate::greaterorequal_d_c, 2, {D, C}},
    {">=", V, evaluate::greaterorequal_d_v, 2, {D, V}},
    {">=", B, evaluate::greaterorequal_c_d, 2, {C, D}},
    {">=", B, evaluate::greaterorequal_c_c, 2, {C, C}},
    {">=", V, evaluate::greaterorequal_c_v, 2, {C, V}},
    {">=", V, evaluate::greaterorequal_v_d, 2, {V, D}},
    {">=", V, evaluate::greaterorequal_v_c, 2, {V, C}},
    {">=", V, evaluate::greaterorequal_v_v, 2, {V, V}},
    {"<", B, evaluate::less_d_d, 2, {D, D}},
    {"<", B, evaluate::less_d_c, 2, {D, C}},
    {"<", V, evaluate::less_d_v, 2, {D, V}},
    {"<", B, evaluate::less_c_d, 2, {C, D}},
    {"<", B, evaluate::less_c_c, 2, {C, C}},
    {"<", V, evaluate::less_c_v, 2, {C, V}},
    {"<", V, evaluate::less_v_d, 2, {V, D}},
    {"<", V, evaluate::less_v_c, 2, {V, C}},
    {"<", V, evaluate::less_v_v, 2, {V, V}},
    {">", B, evaluate::greater_d_d, 2, {D, D}},
    {">", B, evaluate::greater_d_c, 2, {D, C}},
    {">", V, evaluate::greater_d_v, 2, {D, V}},
    {">", B, evaluate::greater_c_d, 2, {C, D}},
    {">", B, evaluate::greater_c_c, 2, {C, C}},
    {">", V, evaluate::greater_c_v, 2, {C, V}},
    {">", V, evaluate::greater_v_d, 2, {V, D}},
    {">", V, evaluate::greater_v_c, 2, {V, C}},
    {">", V, evaluate::greater_v_v, 2, {V, V}},
    {"==", B, evaluate::equal_d_d, 2, {D, D}},
    {"==", B, evaluate::equal_d_c, 2, {D, C}},
    {"==", V, evaluate::equal_d_v, 2, {D, V}},
    {"==", B, evaluate::equal_c_d, 2, {C, D}},
    {"==", B, evaluate::equal_c_c, 2, {C, C}},
    {"==", V, evaluate::equal_c_v, 2, {C, V}},
    {"==", V, evaluate::equal_v_d, 2, {V, D}},
    {"==", V, evaluate::equal_v_c, 2, {V, C}},
    {"==", V, evaluate::equal_v_v, 2, {V, V}},
    {"!=", B, evaluate::notequal_d_d, 2, {D, D}},
    {"!=", B, evaluate::notequal_d_c, 2, {D, C}},
    {"!=", V, evaluate::notequal_d_v, 2, {D, V}},
    {"!=", B, evaluate::notequal_c_d, 2, {C, D}},
    {"!=", B, evaluate::notequal_c_c, 2, {C, C}},
    {"!=", V, evaluate::notequal_c_v, 2, {C, V}},
    {"!=", V, evaluate::notequal_v_d, 2, {V, D}},
    {"!=", V, evaluate::notequal_v_c, 2, {V, C}},
    {"!=", V, evaluate::notequal_v_v, 2, {V, V}},
    {"!", B, evaluate::not_b, 1, {B}},
    {"||", B, evaluate::or_b_b, 2, {B, B}},
    {"&&", B, evaluate::and_b_b, 2, {B, B}},
    {"==", B, evaluate::equal_b_b, 2, {B, B}},
    {"!=", B, evaluate::notequal_b_b, 2, {B, B}},
    // bracketed vector and matrix literals
    {"vector", V, evaluate::vector_x, -1, {}},
    {"matrix", M, evaluate::matrix_x, -1, {}},
    // constructors, random numbers, assertions and the receiver
#include "equations/rows_constructors.inc"
    {nullptr, 0, nullptr, 0, {}},
};

// Derivative rules, by name and argument count.
const differentiation_t differentiations[] = {
#include "equations/rows_derivatives.inc"
    {nullptr, nullptr, 0},
};

// Builds the look-up key of a row: its name, then an underscore and the type key for each
// argument. createKey() and valuesFit() build the same form from an actual call, so a change here
// must be made in all three. A row with a count of -1 skips the loop and its key is the bare name.
std::string applicationKey(const application_t& row) {
  std::string key = row.name;
  for (int i = 0; i < row.nargs && i < 16; i++) {
    key += "_";
    key += checker::tag2key(row.argTypes[i]);
  }
  return key;
}

namespace {

const std::unordered_map<std::string, gperfapphash::slot>& keyMap() {
  // Built once, at the first look-up, and not changed afterwards, so the slot pointers handed out
  // by get() stay valid for the rest of the program.
  static const std::unordered_map<std::string, gperfapphash::slot> map = [] {
    std::unordered_map<std::string, gperfapphash::slot> m;
    for (int i = 0; applications[i].name; i++) {
      std::string key = applicationKey(applications[i]);
      // emplace keeps the entry that is already there, so when two rows share a key the earlier
      // one wins, just as it does in the scan. The slot stores the row's index in the table.
      m.emplace(key, gperfapphash::slot{key, i});
    }
    return m;
  }();
  return map;
}

} // namespace

// Keys outside 3 to 21 characters are turned away without a search. The lower bound still admits
// the shortest operator call, such as "+", an underscore and one letter. A call with a longer key
// is not lost, because evalType() then scans the table.
const gperfapphash::slot* gperfapphash::get(const char* key, unsigned long len) {
  if (!key || len < 3 || len > 21) return nullptr;
  const auto& map = keyMap();
  auto it = map.find(std::string(key, len));
  return it == map.end() ? nullptr : &it->second;
}

namespace {

bool isGeneratedReference(node* n) {
  // The kind tag is tested first, since the cast is valid only for a node that really is a
  // reference.
  return n->getTag() == REFERENCE && checker::isGenerated(static_cast<reference*>(n)->name);
}

// Whether the argument list fits a row: the count for a fixed row, then each argument's type
// (by `typeOf`) against its mask, a reference to a generated variable fitting any when `loose`.
template <class TypeOf>
bool fits(const application_t& row, int nargs, node* args, TypeOf typeOf, bool loose) {
  // A negative count marks a row that takes any argument list, even an empty one, without looking
  // at the types. The bracketed vector and matrix literals depend on this: with arguments their
  // key differs from the bare name, so the scan has to find them.
  if (row.nargs < 0) return true;
  // An argument count above 16 never fits, which matches the limit in applicationKey().
  if (row.nargs != nargs || row.nargs > 16) return false;
  node* a = args;
  for (int i = 0; i < row.nargs; i++, a = a->getNext()) {
    // A list that ends before the stated count does not fit the row.
    if (!a) return false;
    // The type of a generated variable may not be known yet, so while choosing a row it counts as
    // a match for any mask. valuesFit() turns this off and checks the real value.
    if (loose && isGeneratedReference(a)) continue;
    // One common bit is enough. An argument of unknown type has no bits set and therefore fits no
    // mask.
    if (!(typeOf(a) & row.argTypes[i])) return false;
  }
  return true;
}

// Whether the values at hand fit some row of the chosen evaluator. A reference to a generated
// variable may have been typed before its value existed; its value can then be of a type that the
// evaluator does not read.
bool valuesFit(application* app) {
  std::string key = app->name;
  for (node* a = app->args; a; a = a->getNext()) {
    key += "_";
    key += checker::tag2key(a->getResult()->getValueType());
  }
  const gperfapphash::slot* s = gperfapphash::get(key.c_str(), key.size());
  // The common case: the types of the values lead straight to a row with the chosen evaluator.
  if (s && applications[s->index].evaluator == app->evaluator) return true;
  auto typeOf = [](node* n) { return n->getResult()->getValueType(); };
  for (int i = 0; applications[i].name; i++) {
    const application_t& row = applications[i];
    // Another row of the same evaluator is good enough. "?:" typed as boolean, double, complex
    // still accepts boolean, complex, complex, because both rows name the same function.
    if (row.evaluator == app->evaluator && !strcmp(row.name, app->name) &&
        fits(row, app->nargs, app->args, typeOf, false))
      return true;
  }
  return false;
}

} // namespace

// Returns the index of the first fitting row, or -1 when none fits or the application has no name.
// As generated variables match any type, the order of the table decides which evaluator they get,
// so moving rows can change the type of an expression.
int scanApplications(application* app) {
  auto typeOf = [](node* n) { return n->getType(); };
  for (int i = 0; app->name && applications[i].name; i++) {
    const application_t& row = applications[i];
    if (!strcmp(row.name, app->name) && row.evaluator && fits(row, app->nargs, app->args, typeOf, true))
      return i;
  }
  return -1;
}

// application: dispatch members

bool application::isDDX() {
  return nargs == 2 && name && !strcmp(name, "ddx") && args && args->getNext() &&
         args->getNext()->getTag() == REFERENCE;
}

// Returns a string from strdup that the caller must free. The arguments must have been typed
// before, as the key is made from their current types.
char* application::createKey() {
  std::string key = name ? name : "";
  for (node* a = args; a; a = a->getNext()) {
    key += "_";
    key += checker::tag2key(a->getType());
  }
  return strdup(key.c_str());
}

// References to generated variables are passed over and keep the type they already have.
void application::evalTypeArgs() {
  for (node* a = args; a; a = a->getNext())
    if (!isGeneratedReference(a)) a->evalType();
}

// Returns the type found, or the unchanged current type on a miss. evalType() sets the type to
// TAG_UNKNOWN, which is 0, just before, and so can read a zero as a miss. A row without an
// evaluator counts as a miss too.
int application::evalTypeFast() {
  char* key = createKey();
  const gperfapphash::slot* s = gperfapphash::get(key, strlen(key));
  // The key can go at once, because the slot points into the map and not into this string.
  free(key);
  if (s && applications[s->index].evaluator) {
    evaluator = applications[s->index].evaluator;
    type = applications[s->index].resultType;
  }
  return type;
}

// Rules are chosen by name and argument count alone; the argument types play no part. Returns 0
// when a rule was found, otherwise -1 with the differentiator left as it was.
int application::findDifferentiator() {
  for (int i = 0; differentiations[i].name; i++) {
    if (name && !strcmp(differentiations[i].name, name) && differentiations[i].nargs == nargs) {
      differentiator = differentiations[i].differentiator;
      return 0;
    }
  }
  return -1;
}

int application::evalType() {
  if (isDDX()) {
    // The first argument is typed before it is differentiated, because typing is what sets the
    // differentiator of an application, and differentiate() needs it.
    args->evalType();
    // The derivative tree is built once and reused when the types are evaluated again.
    if (!derivative) derivative = args->differentiate(static_cast<reference*>(args->getNext())->name);
    // the derivative's nodes resolve their names through this application's checker
    strlist names;
    derivative->checker = checker;
    derivative->addDependencies(&names);
    type = derivative->evalType();
    return type;
  }
  type = TAG_UNKNOWN;
  if (!name) return type;
  // Argument types come first, since both the key and the scan read them.
  evalTypeArgs();
  // Looked up before any row is chosen, so the derivative rule is set even when no function fits
  // the argument types.
  findDifferentiator();
  if (evalTypeFast()) return type;
  // The scan catches what the exact key cannot: generated variables, rows whose masks allow
  // several types, rows with any number of arguments, and keys beyond the length limit.
  int row = scanApplications(this);
  if (row >= 0) {
    evaluator = applications[row].evaluator;
    type = applications[row].resultType;
  }
  if (type == TAG_UNKNOWN) logprint(0, "checker error, no appropriate function for `%s' found\n", toString());
  return type;
}

namespace {

// The derivative expression's value, copied: the application owns its result.
constant* evaluateDerivative(application* app) {
  if (!app->derivative) return nullptr;
  // The derivative is not in the argument list, so the loop in evaluate() that hands the solver on
  // does not reach it.
  app->derivative->solver = app->solver;
  constant* r = app->derivative->evaluate();
  return r ? static_cast<constant*>(r->recreate()) : nullptr;
}

} // namespace

constant* application::evaluate() {
  if (isDDX()) {
    // The old value is released first, so a derivative that cannot be evaluated leaves a null
    // result.
    delete result;
    result = evaluateDerivative(this);
    return result;
  }
  strlist* prep = nullptr;   // the longest prepared dependency list among the argument results
  int errors = 0;
  for (node* a = args; a; a = a->getNext()) {
    a->solver = solver;
    constant* r = a->evaluate();
    if (!r) {
      if (a->getTag() == REFERENCE)
        logprint(0, "evaluate error, no such generated variable `%s'\n", a->toString());
      else
        logprint(0, "evaluate error, unable to evaluate `%s'\n", a->toString());
      // Failures are counted instead of ending the loop, so one pass reports every argument that
      // could not be evaluated.
      errors++;
      continue;
    }
    strlist* deps = r->getPrepDependencies();
    // Only a strictly longer list replaces the one held, so the earlier argument wins a tie:
    // lengths 1, 2 and 2 keep the list of the second argument.
    if (r->hasPrepDependencies && deps && deps->length() > (prep ? prep->length() : 0)) {
      delete prep;
      // A private copy, so that the list held here does not depend on the lifetime of the
      // argument's result.
      prep = new strlist(*deps);
    }
    a->evaluated++;
  }
  if (!errors && evaluator) {
    // The evaluator was chosen from types, which for a generated variable may have been a guess,
    // so the actual values are checked before the call.
    if (valuesFit(this)) {
      delete result;
      result = evaluator(reinterpret_cast<constant*>(args));
      // A result of another type than the one announced is reported but still kept and returned.
      if (result->getType() != type)
        logprint(0, "evaluate error, function `%s' returned invalid constant type\n", toString());
    } else {
      logprint(0, "evaluate error, unable to evaluate `%s'\n", toString());
    }
  }
  // A result that already carries prepared dependencies keeps them; otherwise it inherits the
  // longest list found among the arguments.
  if (result && !result->hasPrepDependencies && prep && prep->length() > 0) {
    result->hasPrepDependencies = 1;
    result->appendPrepDependencies(prep);
  }
  // The list is deleted whether or not it was handed on, so appendPrepDependencies() must not hold
  // on to the pointer.
  delete prep;
  return result;
}

// Normally needs an earlier evalType(), which selects the differentiator. A ddx node makes up for
// a missing call itself and then differentiates its stored derivative once more, so nested use
// yields higher derivatives.
node* application::differentiate(char* var) {
  if (isDDX()) {
    if (!derivative) evalType();
    return derivative->differentiate(var);
  }
  if (differentiator) return differentiator(this, var);
  return recreate();
}

} // namespace eqn
} // namespace tevo
