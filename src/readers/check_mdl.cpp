// Conversion of the MDL tree into a dataset, and the MDL load entry point.
//
// Links are named by the dotted path of their names. Sweep definitions of SWEEP links (and of the
// walked link itself) become independent vectors named by their link's path; datasets of OUT and
// XFORM links become dependent vectors "<path><suffix>[row,col]" over the sweeps of the walked link,
// in sweep order. Value texts may carry a unit letter (M mega, m milli, ...) or name a variable of a
// table in the link or an enclosing one. Values are real; vectors hold them with imaginary part 0.
//
// Besides mdl_result and mdl_sync_root, the check keeps the elements whose values are being resolved
// (`resolving`) and the vectors the walk has made (`walk_deps`, `walk_vars`, handed to mdl_result
// in one go when the walk ends, so that long lists are not walked once per vector), all three empty
// between checks, and what is left of the file's limits (`points_left`, `positions_left`), reset
// by every check.
#include "readers/check_mdl.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "data/logging.h"
#include "readers/parse_mdl.hpp"
#include "data/strlist.h"
#include "data/sweep.h"
#include "util/cnumber.h"
#include "data/vector.h"

// Walks the parsed link tree and turns its sweeps and data points into the vectors of one dataset.
// For each walked link the sweeps are collected first, then the measured or computed data that
// depend on them, and child links of other types are walked in turn. Synchronised sweeps are only
// recorded during the walk and computed once their masters are in the dataset. A last pass
// corrects dependencies whose sizes do not fit. The load entry point parses, converts, detaches
// the result and then releases the shared state.
tevo::dataset* mdl_result = nullptr;
mdl_sync_t* mdl_sync_root = nullptr;

namespace {

// Bounds that keep hostile files from exhausting memory, time or the call stack. The first two are
// shared by everything one file makes: sweep points (synchronised copies included) and matrix
// positions of datasets (each one a vector, filled or not).
constexpr long long max_sweep_points = 10000000;
constexpr long long max_positions = 100000;
// Both depth limits bound recursion: the first the descent through nested links, the second a
// chain of variables that refer to one another.
constexpr int max_link_depth = 1000;
constexpr std::size_t max_value_depth = 1000;

using sweep_map = std::map<std::string, int>;

// The sweep state of one data block, carried from one hyper-table to the next.
struct sweep_state {
  // False until an "Edit Sweep Info" table with a "Sweep Type" has been met; a sweep definition
  // met before that is ignored.
  bool typed = false;
  std::string type;
  int order = 0;
  int count = 0;
};

// Used as a stack: mdl_telement_dvalue pushes an element before evaluating its text and pops it
// afterwards, so an element found in here again means a circular definition.
std::vector<const mdl_element_t*> resolving;
std::vector<tevo::vector*> walk_deps;
std::vector<tevo::vector*> walk_vars;
long long points_left = 0;
long long positions_left = 0;

// Converting a double outside the int range is undefined in C++, so NaN becomes 0 and large values
// are clamped first. Otherwise the fraction is cut off: 2.9 gives 2 and -2.9 gives -2.
int to_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= (double)INT_MAX) return INT_MAX;
  if (x <= (double)INT_MIN) return INT_MIN;
  return (int)x;
}

bool is_type(const mdl_link_t* link, const char* type) { return std::strcmp(link->type, type) == 0; }

std::string mdl_create_linkname(const std::string& path, const char* name) {
  return tevo::util::sformat("%s.%s", path.c_str(), name);
}

// The record comes from calloc and its texts from strdup, so free must release them, not delete.
void mdl_free_sync(mdl_sync_t* sync) {
  std::free(sync->master);
  std::free(sync->name);
  std::free(sync);
}

void mdl_free_syncs() {
  while (mdl_sync_root) {
    mdl_sync_t* next = mdl_sync_root->next;
    mdl_free_sync(mdl_sync_root);
    mdl_sync_root = next;
  }
}

// ---- values ----------------------------------------------------------------------------------

double mdl_variable_value(mdl_link_t* link, const char* text);

// Looks only at the one character that follows the number, and case matters: M is 1e6, m is 1e-3.
// A character that is not listed, including the end of the text, leaves the number unscaled.
double mdl_convert_factor(char c) {
  switch (c) {
  case 'T': return 1e12;
  case 'G': return 1e9;
  case 'M': return 1e6;
  case 'K': return 1e3;
  case 'm': return 1e-3;
  case 'u': return 1e-6;
  case 'n': return 1e-9;
  case 'p': return 1e-12;
  case 'f': return 1e-15;
  case 'a': return 1e-18;
  default: return 1.0;
  }
}

// The "Value" element that follows the first "Name" element naming name.
const mdl_element_t* mdl_find_telement(const mdl_table_t* table, const char* name) {
  for (const mdl_element_t* e = table->elements; e; e = e->next) {
    if (std::strcmp(e->name, "Name") == 0 && std::strcmp(e->value, name) == 0 && e->next &&
        std::strcmp(e->next->name, "Value") == 0)
      return e->next;
  }
  return nullptr;
}

// The link passed here is the one that owns the table, so names inside the value are looked up
// from that link outwards, not from the link that asked.
double mdl_telement_dvalue(mdl_link_t* link, const mdl_element_t* value) {
  resolving.push_back(value);
  double v = mdl_variable_value(link, value->value);
  resolving.pop_back();
  return v;
}

// A variable whose value leads back to itself (or through too long a chain) does not resolve.
bool mdl_resolve_variable(mdl_link_t* link, const char* name, double* value) {
  // The search climbs through the parent pointers, which the walk sets just before it enters a
  // child. The innermost definition wins, and a circular one ends the search instead of falling
  // back to an outer link.
  for (mdl_link_t* l = link; l; l = l->parent) {
    for (const mdl_lcontent_t* c = l->content; c; c = c->next) {
      if (c->kind != t_TABLE) continue;
      const mdl_element_t* e = mdl_find_telement(static_cast<const mdl_table_t*>(c->item), name);
      if (!e) continue;
      if (resolving.size() >= max_value_depth ||
          std::find(resolving.begin(), resolving.end(), e) != resolving.end())
        return false;
      *value = mdl_telement_dvalue(l, e);
      return true;
    }
  }
  return false;
}

// Evaluates a value text as a number with an optional unit letter, or else as an optionally signed
// variable name. Blanks are dropped first, so "2.5 GHz" becomes "2.5GHz" and gives 2.5e9, the
// letters after G being ignored. A null text, as from an absent element, gives 0 silently, while
// an unresolved name is logged and gives 0.
double mdl_variable_value(mdl_link_t* link, const char* text) {
  if (!text) return 0.0;
  std::string s;
  for (const char* p = text; *p; p++) {
    if (!std::strchr(" \t\n\v\f\r", *p)) s += *p;
  }
  char* end = nullptr;
  double number = tevo::util::parse_double(s.c_str(), &end);
  if (end != s.c_str()) return number * mdl_convert_factor(*end);

  const char* name = s.c_str();
  double sign = 1.0;
  if (*name == '-' || *name == '+') sign = (*name++ == '-') ? -1.0 : 1.0;
  double value = 0.0;
  if (mdl_resolve_variable(link, name, &value)) return sign * value;
  // PI is tried only after the tables, so a file that defines its own PI overrides the constant.
  if (std::strcmp(name, "PI") == 0) return sign * 3.141592653589793;
  logprint(0, "checker error, unable to resolve `%s' variable in '%s'\n", name, link->name);
  return 0.0;
}

// Returns the first element of that name, or null if there is none; mdl_helement_dvalue then turns
// the null into 0. Callers therefore see a missing entry and an entry of 0 alike.
const char* mdl_find_helement(const mdl_hyptable_t* table, const char* name) {
  for (const mdl_element_t* e = table->elements; e; e = e->next) {
    if (std::strcmp(e->name, name) == 0) return e->value;
  }
  return nullptr;
}

double mdl_helement_dvalue(mdl_link_t* link, const mdl_hyptable_t* table, const char* name) {
  return mdl_variable_value(link, mdl_find_helement(table, name));
}

int mdl_helement_ivalue(mdl_link_t* link, const mdl_hyptable_t* table, const char* name) {
  return to_int(mdl_helement_dvalue(link, table, name));
}

// ---- sweeps ----------------------------------------------------------------------------------

// Sweeps need at least one point; counts beyond what is left of the file's share are refused
// rather than allocated.
bool usable_count(double count, const std::string& path) {
  // The count is compared as a double, before any narrowing, and NaN fails the test. Accepted
  // points are deducted at once: with 10 left, a sweep of 8 passes and leaves 2, so a following
  // sweep of 3 is refused.
  if (count >= 1 && count <= points_left) {
    points_left -= (long long)count;
    return true;
  }
  logprint(0, "checker error, unusable number of points (%g) in sweep `%s'\n", count, path.c_str());
  return false;
}

void mdl_create_depdataset(const tevo::sweep& sweep, const std::string& name) {
  tevo::vector* v = new tevo::vector(name);
  for (int i = 0; i < sweep.getSize(); i++) v->add(std::complex<double>(sweep.get(i), 0.0));
  walk_deps.push_back(v);
}

// A constant becomes an independent vector with a single value. It gets no sweep number and does
// not enter the sweep map, so data vectors do not list it as a dependency.
void mdl_create_condataset(double value, const std::string& name) {
  tevo::vector* v = new tevo::vector(name);
  v->add(std::complex<double>(value, 0.0));
  walk_deps.push_back(v);
}

void linear_sweep(mdl_link_t* link, const mdl_hyptable_t* h, const std::string& path, sweep_state& state,
                  sweep_map& n) {
  state.order = mdl_helement_ivalue(link, h, "Sweep Order");
  double start = mdl_helement_dvalue(link, h, "Start");
  double stop = mdl_helement_dvalue(link, h, "Stop");
  state.count = mdl_helement_ivalue(link, h, "# of Points");
  double step = mdl_helement_dvalue(link, h, "Step Size");
  double count = state.count;
  // Without a positive point count the number of points follows from the step: 0 to 1 in steps of
  // 0.25 gives a quotient of 4 and thus 5 points. A step of 0 makes the quotient infinite or NaN,
  // which is passed on unchanged so that usable_count refuses it.
  if (state.count <= 0) {
    double q = std::fabs((stop - start) / step);
    count = std::isfinite(q) && q < max_sweep_points ? std::floor(q) + 1 : q;
    state.count = to_int(count);
  }
  // The sweep number is recorded before the count is tested, so a refused sweep still counts among
  // the link's sweeps when mdl_sort_deps orders them.
  n.emplace(path, state.order);
  if (!usable_count(count, path)) return;
  tevo::linsweep sweep;
  sweep.create(start, stop, (int)count);
  mdl_create_depdataset(sweep, path);
}

void log_sweep(mdl_link_t* link, const mdl_hyptable_t* h, const std::string& path, sweep_state& state,
               sweep_map& n) {
  state.order = mdl_helement_ivalue(link, h, "Sweep Order");
  double start = mdl_helement_dvalue(link, h, "Start");
  double stop = mdl_helement_dvalue(link, h, "Stop");
  int total = mdl_helement_ivalue(link, h, "Total Pts");
  int points = mdl_helement_ivalue(link, h, "# of Points");
  state.count = total > 0 ? total : points;
  // A logarithmic sweep cannot begin or end at 0, so a zero limit is replaced by 1: 0 to 100 runs
  // from 1 to 100.
  if (start * stop == 0) {
    if (start == 0) start = 1;
    if (stop == 0) stop = 1;
  }
  n.emplace(path, state.order);
  // Both limits must have the same sign, so -1 to -100 is accepted and -1 to 100 is not. Written
  // as a negation, the test also rejects NaN.
  if (!(start * stop > 0)) {
    logprint(0, "checker error, logarithmic sweep `%s' from %g to %g crosses zero\n", path.c_str(), start,
             stop);
    return;
  }
  if (!usable_count(state.count, path)) return;
  tevo::logsweep sweep;
  sweep.create(start, stop, state.count);
  mdl_create_depdataset(sweep, path);
}

// Only records the relation, because the master's vector may come later in the walk and is not in
// the dataset yet. mdl_find_syncdatasets computes the values afterwards. The record owns copies of
// both texts.
void sync_sweep(mdl_link_t* link, const mdl_hyptable_t* h, const std::string& path) {
  double ratio = mdl_helement_dvalue(link, h, "Ratio");
  double offset = mdl_helement_dvalue(link, h, "Offset");
  const char* master = mdl_find_helement(h, "Master Sweep");
  if (!master) return;  // nothing to follow
  mdl_sync_t* sync = static_cast<mdl_sync_t*>(std::calloc(1, sizeof(mdl_sync_t)));
  if (!sync) throw std::bad_alloc();
  sync->ratio = ratio;
  sync->offset = offset;
  sync->master = strdup(master);
  sync->name = strdup(path.c_str());
  if (!sync->master || !sync->name) {
    std::free(sync->master);
    std::free(sync->name);
    std::free(sync);
    throw std::bad_alloc();
  }
  sync->next = mdl_sync_root;
  mdl_sync_root = sync;
}

// Dispatches on the type that the preceding info table left in the state. A LIST definition
// creates no vector: it stores the order and the count, and the "List Table" that follows supplies
// the values. Unknown types are passed over.
void sweep_definition(mdl_link_t* link, const mdl_hyptable_t* h, const std::string& path, sweep_state& state,
                      sweep_map& n) {
  if (!state.typed) return;
  const std::string& type = state.type;
  if (type == "LIN") {
    linear_sweep(link, h, path, state, n);
  } else if (type == "CON") {
    mdl_create_condataset(mdl_helement_dvalue(link, h, "Value"), path);
  } else if (type == "LOG") {
    log_sweep(link, h, path, state, n);
  } else if (type == "LIST") {
    state.order = mdl_helement_ivalue(link, h, "Sweep Order");
    state.count = mdl_helement_ivalue(link, h, "# of Values");
    n.emplace(path, state.order);
  } else if (type == "SYNC") {
    sync_sweep(link, h, path);
  }
}

void list_table(mdl_link_t* link, const mdl_hyptable_t* h, const std::string& path,
                const sweep_state& state) {
  // This also guarantees a count of at least 1 before the sweep is allocated.
  if (!usable_count(state.count, path)) return;
  std::unordered_map<std::string, const char*> first;  // the first element of every name
  for (const mdl_element_t* e = h->elements; e; e = e->next) first.emplace(e->name, e->value);
  tevo::lstsweep sweep;
  sweep.create(state.count);
  for (int i = 1; i <= state.count; i++) {
    // The elements count from 1 and the sweep from 0, so "Value 1" goes to index 0. A value that
    // the table lacks becomes 0. Looking names up in the map avoids a scan of the whole table for
    // each point.
    auto found = first.find(tevo::util::sformat("Value %d", i));
    const char* text = found == first.end() ? nullptr : found->second;
    sweep.set(i - 1, mdl_variable_value(link, text));
  }
  mdl_create_depdataset(sweep, path);
}

// Reads the tables of one data block in file order, which matters because each sweep table relies
// on the state set by earlier ones. It returns the sweep number by path; within a block the first
// number for a path is kept.
sweep_map mdl_find_depdataset(mdl_link_t* link, const mdl_dcontent_t* items, const std::string& path) {
  sweep_map n;
  sweep_state state;
  for (const mdl_dcontent_t* c = items; c; c = c->next) {
    if (c->kind != t_HYPTABLE) continue;
    const mdl_hyptable_t* h = static_cast<const mdl_hyptable_t*>(c->item);
    if (std::strcmp(h->name, "Edit Sweep Info") == 0) {
      const char* type = mdl_find_helement(h, "Sweep Type");
      state.typed = type != nullptr;
      state.type = type ? type : "";
    } else if (std::strcmp(h->name, "Edit Sweep Def") == 0) {
      sweep_definition(link, h, path, state, n);
    } else if (std::strcmp(h->name, "List Table") == 0) {
      list_table(link, h, path, state);
    }
  }
  return n;
}

bool too_deep(int depth, const mdl_link_t* link) {
  if (depth < max_link_depth) return false;
  logprint(0, "checker error, links nested deeper than %d levels are left out in '%s'\n", max_link_depth,
           link->name);
  return true;
}

// Gathers the sweeps of a link and of the SWEEP links nested below it into one map. Unlike within
// a block, a later data block of the same path replaces the number found earlier. The type test
// comes first, so the depth message appears only for links that would have been entered.
void mdl_find_deplink(mdl_link_t* link, const std::string& path, sweep_map& map, int depth) {
  for (const mdl_lcontent_t* c = link->content; c; c = c->next) {
    if (c->kind == t_DATA) {
      sweep_map n = mdl_find_depdataset(link, static_cast<mdl_data_t*>(c->item)->content, path);
      for (const auto& entry : n) map[entry.first] = entry.second;
    } else if (c->kind == t_LINK) {
      mdl_link_t* child = static_cast<mdl_link_t*>(c->item);
      if (!is_type(child, "SWEEP") || too_deep(depth + 1, link)) continue;
      child->parent = link;
      mdl_find_deplink(child, mdl_create_linkname(path, child->name), map, depth + 1);
    }
  }
}

// The paths in order of their sweep numbers 1 to n; paths sharing a number follow in name order.
tevo::strlist* mdl_sort_deps(const sweep_map& map) {
  std::vector<std::pair<int, const std::string*>> ordered;
  const long long n = (long long)map.size();
  for (const auto& entry : map) {
    // Numbers outside 1 to the count of recorded sweeps are left out: of two sweeps numbered 1 and
    // 3, only the first becomes a dependency.
    if (entry.second >= 1 && entry.second <= n) ordered.emplace_back(entry.second, &entry.first);
  }
  // The map iterates in name order and the stable sort preserves it among equal numbers. The
  // pointers to its keys stay valid because the map is not changed here.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  tevo::strlist* deps = new tevo::strlist();
  for (const auto& entry : ordered) deps->append(entry.second->c_str());
  return deps;
}

// ---- data ------------------------------------------------------------------------------------

std::string data_suffix(const char* type) {
  if (std::strcmp(type, "MEAS") == 0) return ".M";
  if (std::strcmp(type, "SIMU") == 0) return ".S";
  if (std::strcmp(type, "COMMON") == 0) return "";
  return type;
}

// Spreads the points of one matrix dataset over one vector per matrix position, each collecting
// its values in file order. The product is formed in long long so that large sizes cannot overflow
// before they are compared with what is left.
void mdl_create_vardataset(const mdl_point_t* points, const mdl_datasize_t* size, const std::string& path,
                           const char* type, const tevo::strlist* deps) {
  const int rows = size->rows, cols = size->cols;
  const std::string name = path + data_suffix(type);
  if (rows < 1 || cols < 1 || (long long)rows * cols > positions_left) {
    logprint(0, "checker error, invalid data size %d x %d in `%s'\n", rows, cols, name.c_str());
    return;
  }
  positions_left -= (long long)rows * cols;
  std::vector<tevo::vector*> v((std::size_t)rows * cols);
  for (auto& p : v) p = new tevo::vector();
  int outside = 0;
  for (const mdl_point_t* p = points; p; p = p->next) {
    if (p->row < 1 || p->row > rows || p->col < 1 || p->col > cols) {
      outside++;
      continue;
    }
    // Positions are stored column by column: in a 2 x 2 matrix, row 2 column 1 is index 1 and row
    // 1 column 2 is index 2. The loop below uses the same formula but hands the vectors over row
    // by row.
    v[(std::size_t)(p->col - 1) * rows + (p->row - 1)]->add(std::complex<double>(p->real, p->imag));
  }
  if (outside > 0) {
    logprint(0, "checker error, %d point(s) of `%s' outside its size %d x %d left out\n", outside,
             name.c_str(), rows, cols);
  }
  for (int r = 1; r <= rows; r++) {
    for (int c = 1; c <= cols; c++) {
      tevo::vector* vec = v[(std::size_t)(c - 1) * rows + (r - 1)];
      vec->setName(rows > 1 || cols > 1 ? tevo::util::sformat("%s[%d,%d]", name.c_str(), r, c) : name);
      // A position with one value or none does not vary over a sweep, so it joins the independent
      // vectors with an empty dependency list.
      if (vec->getSize() < 2) {
        vec->setDependencies(new tevo::strlist());
        walk_deps.push_back(vec);
      } else {
        // Each vector gets its own copy of the list, since mdl_find_link deletes the original
        // after the walk of the link's data.
        vec->setDependencies(new tevo::strlist(*deps));
        walk_vars.push_back(vec);
      }
    }
  }
}

void mdl_find_vardataset(const mdl_data_t* data, const std::string& path, const tevo::strlist* deps) {
  for (const mdl_dcontent_t* c = data->content; c; c = c->next) {
    if (c->kind != t_DATASET) continue;
    const mdl_dataset_t* ds = static_cast<const mdl_dataset_t*>(c->item);
    if (ds->data1) mdl_create_vardataset(ds->data1, ds->size, path, ds->type1, deps);
    if (ds->data2 && ds->type2) mdl_create_vardataset(ds->data2, ds->size, path, ds->type2, deps);
  }
}

void mdl_find_varlink(mdl_link_t* link, const std::string& path, const tevo::strlist* deps, int depth) {
  for (const mdl_lcontent_t* c = link->content; c; c = c->next) {
    if (c->kind == t_DATA) {
      mdl_find_vardataset(static_cast<const mdl_data_t*>(c->item), path, deps);
    } else if (c->kind == t_LINK) {
      mdl_link_t* child = static_cast<mdl_link_t*>(c->item);
      if (!(is_type(child, "OUT") || is_type(child, "XFORM")) || too_deep(depth + 1, link)) continue;
      child->parent = link;
      mdl_find_varlink(child, mdl_create_linkname(path, child->name), deps, depth + 1);
    }
  }
}

// The sweeps must be complete before the data are visited, because the sorted list is copied into
// each data vector. OUT, SWEEP and XFORM children belong to this link's own two passes; any other
// child is walked as a new starting point with its own sweeps.
void mdl_find_link(mdl_link_t* link, const std::string& path, int depth) {
  sweep_map map;
  mdl_find_deplink(link, path, map, depth);
  tevo::strlist* deps = mdl_sort_deps(map);
  mdl_find_varlink(link, path, deps, depth);
  delete deps;
  for (const mdl_lcontent_t* c = link->content; c; c = c->next) {
    if (c->kind != t_LINK) continue;
    mdl_link_t* child = static_cast<mdl_link_t*>(c->item);
    if (is_type(child, "OUT") || is_type(child, "SWEEP") || is_type(child, "XFORM")) continue;
    if (too_deep(depth + 1, link)) continue;
    child->parent = link;
    mdl_find_link(child, mdl_create_linkname(path, child->name), depth + 1);
  }
}

// Chains the vectors in order and appends them to the dependencies or the variables.
void append_walked(std::vector<tevo::vector*>& made, bool variables) {
  // Linking the vectors here lets the dataset take the whole chain in a single call. Clearing the
  // list afterwards drops only the pointers, as the vectors now belong to the dataset.
  for (std::size_t i = 0; i < made.size(); i++) made[i]->setNext(i + 1 < made.size() ? made[i + 1] : nullptr);
  if (!made.empty()) {
    if (variables) {
      mdl_result->appendVariables(made[0]);
    } else {
      mdl_result->appendDependencies(made[0]);
    }
  }
  made.clear();
}

// ---- synchronised sweeps and repairs ---------------------------------------------------------

void mdl_create_syndataset(const tevo::vector* master, const mdl_sync_t* sync) {
  // Each value is the master's times the ratio plus the offset: with ratio 2 and offset 1, a
  // master value of 3 gives 7. Both links are cleared before the vector is appended, so it enters
  // the list on its own.
  tevo::vector* v = new tevo::vector(*master * sync->ratio + sync->offset);
  v->setName(sync->name);
  v->setNext(nullptr);
  v->setPrev(nullptr);
  mdl_result->appendDependency(v);
}

void mdl_find_syncdatasets() {
  for (mdl_sync_t* sync = mdl_sync_root; sync; sync = sync->next) {
    // The master is named relative to the link that holds the follower: for the follower "top.a.b"
    // and the master "c", the lookup uses "top.a.c". A follower whose name has no point uses the
    // master's name unchanged.
    const char* dot = std::strrchr(sync->name, '.');
    if (dot) {
      std::string master = std::string(sync->name, (std::size_t)(dot - sync->name)) + "." + sync->master;
      std::free(sync->master);
      sync->master = strdup(master.c_str());
    }
    const tevo::vector* found = mdl_result->findDependency(sync->master);
    // An empty master is let through without usable_count, which would refuse a count of 0; the
    // copy then uses up no points.
    if (found && (found->getSize() == 0 || usable_count(found->getSize(), sync->name)))
      mdl_create_syndataset(found, sync);
  }
}

// The first dependency of every name, as findDependency finds it.
using dependency_index = std::unordered_map<std::string, const tevo::vector*>;

const tevo::vector* find_indexed(const dependency_index& index, const char* name) {
  if (!name) return nullptr;
  auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

// The product is a double so that no count of sweeps can overflow it.
double mdl_get_depsize(const dependency_index& index, const tevo::strlist* deps) {
  double product = 1;
  for (tevo::strlist::cell* c = deps ? deps->head() : nullptr; c; c = c->next) {
    const tevo::vector* d = find_indexed(index, c->str);
    if (d) product *= d->getSize();
  }
  return product;
}

// Keeps the dependencies of a variable only if their sizes multiply to its own size; otherwise it
// is tied to the first one of equal size. With sweeps of 3 and 5 points, 15 values keep both, 5
// values keep only the second, and 7 values end with an empty list. The index spares a search
// through the dependency list for each name.
void mdl_check_xform_dep() {
  dependency_index index;
  for (const tevo::vector* d = mdl_result->getDependencies(); d; d = d->getNext())
    index.emplace(d->getName(), d);
  for (tevo::vector* v = mdl_result->getVariables(); v; v = v->getNext()) {
    const tevo::strlist* deps = v->getDependencies();
    if (mdl_get_depsize(index, deps) == v->getSize()) continue;
    tevo::strlist* only = new tevo::strlist();
    for (tevo::strlist::cell* c = deps ? deps->head() : nullptr; c; c = c->next) {
      const tevo::vector* d = find_indexed(index, c->str);
      if (d && d->getSize() == v->getSize()) {
        only->append(c->str);
        break;
      }
    }
    v->setDependencies(only);
  }
}

void mdl_check_xform_deplen() {
  for (tevo::vector* v = mdl_result->getVariables(); v;) {
    // The successor is read first, because v may be removed from the list in this step.
    tevo::vector* next = v->getNext();
    const tevo::strlist* deps = v->getDependencies();
    if (!deps || deps->length() == 0) {
      // A variable left without dependencies is copied to the independent vectors before the
      // original is removed.
      mdl_result->addDependency(new tevo::vector(*v));
      mdl_result->delVariable(v);
    }
    v = next;
  }
}

// The order matters: the first step can empty a dependency list, and the second moves the vectors
// for which that happened.
void mdl_check_xforms() {
  mdl_check_xform_dep();
  mdl_check_xform_deplen();
}

} // namespace

// ---- entry points ----------------------------------------------------------------------------

void mdl_init(void) {
  // Only resets the pointers and frees nothing, so whatever they still own has to be released
  // beforehand.
  mdl_root = nullptr;
  mdl_result = nullptr;
  mdl_sync_root = nullptr;
}

// The walked vectors have to be in mdl_result before the synchronised sweeps look for their
// masters there, and those sweeps have to exist before the sizes are compared. Problems are logged
// but do not fail the check: it returns 0 and the dataset holds what could be built.
int mdl_check(void) {
  mdl_free_syncs();  // records belong to the file being converted only
  resolving.clear();
  points_left = max_sweep_points;
  positions_left = max_positions;
  mdl_result = new tevo::dataset();
  for (mdl_link_t* link = mdl_root; link; link = link->next) mdl_find_link(link, link->name, 0);
  append_walked(walk_deps, false);
  append_walked(walk_vars, true);
  mdl_find_syncdatasets();
  mdl_check_xforms();
  return 0;
}

// Deletes a result that is still attached, together with the link tree and the sync records.
// Because the pointers are cleared, a second call finds nothing left to free.
void mdl_destroy(void) {
  delete mdl_result;
  mdl_result = nullptr;
  mdl_free_links(mdl_root);
  mdl_root = nullptr;
  mdl_free_syncs();
}

// Drops a tree or sync records left by an earlier load before the scanner begins; mdl_result is
// not touched here.
void mdl_reader_start(FILE* input) {
  mdl_free_links(mdl_root);
  mdl_root = nullptr;
  mdl_free_syncs();
  mdl_scanner_start(input);
}

void mdl_reader_finish(void) { mdl_lex_destroy(); }

namespace tevo {

dataset* dataset::load_mdl(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    logprint(0, "error loading `%s': %s\n", path, std::strerror(errno));
    return nullptr;
  }
  mdl_reader_start(f);
  dataset* result = nullptr;
  if (mdl_parse() == 0) {
    mdl_check();
    result = mdl_result;
    // The result is detached before mdl_destroy runs, which would otherwise delete it. After a
    // failed parse it stays null, and the same cleanup releases whatever tree mdl_root holds.
    mdl_result = nullptr;
  }
  std::fclose(f);
  mdl_destroy();
  mdl_reader_finish();
  if (result) result->setSourceFile(path);
  return result;
}

} // namespace tevo
