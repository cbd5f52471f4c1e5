// The equation list as a graph of numbered names: the cycle search and the dependency order.
//
// A list as the cycle search stores it: an equation met before this one and not reported reads
// as its own list extended in turn; every other equation (reported, or met later) reads as its
// list as collected. The extension of an equation is its names, then, for each name in order,
// what the first equation of that name reads as, each name once at its first place.
#include "equations/depgraph.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "equations/checker.h"
#include "equations/equation.h"
#include "data/logging.h"
#include "data/strlist.h"
#include "util/components.h"

namespace tevo {
namespace eqn {

namespace {

bool contains(const std::vector<int>& row, int id) {
  return std::find(row.begin(), row.end(), id) != row.end();
}

struct graph {
  std::vector<node*> eqs;                // in list order
  std::vector<int> own;                  // the name of each equation, -1 for none
  std::vector<std::vector<int>> refs;    // each equation's dependency list, as it stands
  std::vector<const char*> text;         // the text of each name (null for a null cell)
  std::vector<int> first;                // the first equation of each name, -1 for none
  std::unordered_map<std::string, int> ids;
  int nullId = -1;

  explicit graph(node* list) {
    for (node* n = list; n; n = n->getNext()) eqs.push_back(n);
    own.resize(eqs.size());
    refs.resize(eqs.size());
    for (size_t i = 0; i < eqs.size(); i++) {
      const char* name = name_of(eqs[i]);
      own[i] = name ? intern(name) : -1;
      if (own[i] >= 0 && first[own[i]] < 0) first[own[i]] = (int)i;
    }
    for (size_t i = 0; i < eqs.size(); i++) {
      strlist* deps = eqs[i]->getDependencies();
      for (strlist::cell* p = deps ? deps->head() : nullptr; p; p = p->next)
        refs[i].push_back(intern(p->str));
    }
  }

  int intern(const char* s) {
    if (s == nullptr) {
      if (nullId < 0) nullId = add(nullptr);
      return nullId;
    }
    auto it = ids.find(s);
    if (it != ids.end()) return it->second;
    auto made = ids.emplace(s, 0).first;
    made->second = add(made->first.c_str());
    return made->second;
  }

  int add(const char* s) {
    text.push_back(s);
    first.push_back(-1);
    return (int)text.size() - 1;
  }

  size_t names() const { return text.size(); }

  // Marks over the names and over the equations, cleared in one step by a new epoch, so that a
  // search touches only what it visits.
  mutable std::vector<unsigned> nameMark, eqnMark;
  mutable unsigned epoch = 0;
  void newEpoch() const {
    if (nameMark.size() != names()) nameMark.assign(names(), 0);
    if (eqnMark.size() != eqs.size()) eqnMark.assign(eqs.size(), 0);
    if (++epoch == 0) {
      std::fill(nameMark.begin(), nameMark.end(), 0);
      std::fill(eqnMark.begin(), eqnMark.end(), 0);
      epoch = 1;
    }
  }
  bool markName(int id) const {
    if (nameMark[id] == epoch) return false;
    nameMark[id] = epoch;
    return true;
  }
  bool markEqn(int i) const {
    if (eqnMark[i] == epoch) return false;
    eqnMark[i] = epoch;
    return true;
  }

  // The row with one copy of each name, at its first place (as the checker folds a list, which
  // keeps every cell that holds no name).
  std::vector<int> distinct(const std::vector<int>& row) const {
    newEpoch();
    std::vector<int> out;
    for (int id : row)
      if (id == nullId || markName(id)) out.push_back(id);
    return out;
  }

  strlist* toList(const std::vector<int>& row) const {
    strlist* l = new strlist();
    for (size_t k = row.size(); k-- > 0;) l->add(text[row[k]]);
    return l;
  }

  std::string join(const std::vector<int>& row) const {
    std::string s;
    for (size_t k = 0; k < row.size(); k++) {
      if (k) s += ' ';
      s += text[row[k]] ? text[row[k]] : "(null)";
    }
    return s;
  }

  // The names of the list that equation w stands for, each once at its first place; expands(z,
  // u) tells whether equation u, named in z's list, reads as its extension there.
  std::vector<int> extension(int w, const std::function<bool(int, int)>& expands) const {
    std::vector<int> out;
    newEpoch();
    auto emit = [&](int z) {
      for (int id : refs[z])
        if (markName(id)) out.push_back(id);
    };
    std::vector<std::pair<int, size_t>> stack;  // depth first, without the C stack
    emit(w);
    markEqn(w);
    stack.push_back({w, 0});
    while (!stack.empty()) {
      int z = stack.back().first;
      size_t& k = stack.back().second;
      if (k == refs[z].size()) {
        stack.pop_back();
        continue;
      }
      int u = first[refs[z][k++]];
      if (u < 0) continue;
      if (!expands(z, u)) {
        emit(u);
      } else if (markEqn(u)) {
        emit(u);
        stack.push_back({u, 0});
      }
    }
    return out;
  }
};

// The strongly connected components of the names (an edge from the name of each equation to each
// name of its list); cyclic[id] when the name lies on a cycle.
struct components {
  std::vector<int> comp;
  std::vector<char> cyclic;

  explicit components(const graph& g) {
    const size_t n = g.names();
    std::vector<std::vector<int>> edges(n);
    for (size_t i = 0; i < g.eqs.size(); i++)
      if (g.own[i] >= 0)
        for (int id : g.refs[i]) edges[g.own[i]].push_back(id);
    comp.assign(n, -1);
    cyclic.assign(n, 0);
    int comps = 0;
    util::strongComponents((int)n, edges, [&](const int* first, const int* last) {
      const bool ring = last - first > 1;
      for (const int* m = first; m != last; m++) {
        comp[*m] = comps;
        if (ring) cyclic[*m] = 1;
        for (int w : edges[*m])
          if (w == *m) cyclic[*m] = 1;
      }
      comps++;
    });
  }
};

// The cycle search in list order. An equation whose name lies on no cycle, that is not marked
// and that names no marked equation is never reported; the others follow the search to the
// letter, with the names that reach back to themselves answered from a summary of each list.
class cycleSearch {
public:
  explicit cycleSearch(node* list) : g(list), c(g) {
    const size_t n = g.eqs.size();
    reported.assign(n, 0);
    lastPos.assign(g.names(), -1);
    summary.resize(n);
    referrers.resize(g.names());
    for (size_t i = 0; i < n; i++) {
      if (g.own[i] >= 0) lastPos[g.own[i]] = (int)i;
      for (int id : g.refs[i])
        if (c.cyclic[id] && (referrers[id].empty() || referrers[id].back() != (int)i))
          referrers[id].push_back((int)i);
    }
  }

  int run() {
    int errors = 0;
    for (size_t i = 0; i < g.eqs.size(); i++) errors += visit((int)i);
    return errors + reportUnclosed();
  }

private:
  // What equation w reads as for the equation at place i.
  bool extendedFor(int w, int i) const { return w < i && !reported[w]; }

  std::vector<int> listFor(int w, int i) const {
    if (!extendedFor(w, i)) return g.refs[w];
    return g.extension(w, [this](int z, int u) { return extendedFor(u, z); });
  }

  int visit(int i) {
    node* x = g.eqs[i];
    const int o = g.own[i];
    bool marked = x->cycle != 0;
    for (int id : g.refs[i]) {
      int w = g.first[id];
      if (w >= 0 && g.eqs[w]->cycle) marked = true;
    }
    if (o >= 0 && contains(g.refs[i], o)) marked = true;
    if (marked) return report(i, search(i));
    if (o < 0 || !c.cyclic[o]) {
      keep(i);
      return 0;
    }
    for (int id : g.refs[i]) {
      int w = g.first[id];
      if (w >= 0 && holds(w, i, o)) {
        std::vector<int> out = g.refs[i];
        for (int ref : g.refs[i])
          if (g.first[ref] >= 0) append(out, listFor(g.first[ref], i));
        return report(i, out);
      }
    }
    keep(i);
    summarize(i);
    return 0;
  }

  // The search of a marked equation (or of one that names itself), level by level while the
  // mark stands and a level brings a name not met before.
  std::vector<int> search(int i) {
    node* x = g.eqs[i];
    const int o = g.own[i];
    std::vector<int> cur = g.refs[i], out;
    std::unordered_set<int> inOut;  // the names of out (its report is as long)
    for (;;) {
      if (o >= 0 && contains(cur, o)) {
        x->cycle = 1;
        append(out, cur);
        break;
      }
      std::vector<int> more;
      for (int id : cur) {
        int w = g.first[id];
        if (w < 0) continue;
        if (g.eqs[w]->cycle)
          x->cycle = 1;
        else
          append(more, listFor(w, i));
      }
      append(out, cur);
      inOut.insert(cur.begin(), cur.end());
      bool fresh = false;
      if (x->cycle)
        for (size_t k = 0; k < more.size() && !fresh; k++) fresh = inOut.count(more[k]) == 0;
      if (!x->cycle || more.empty() || !fresh) {
        append(out, more);
        break;
      }
      cur.swap(more);
    }
    return out;
  }

  static void append(std::vector<int>& to, const std::vector<int>& row) {
    to.insert(to.end(), row.begin(), row.end());
  }

  // One report for each cycle, at the first of its equations that the search reports (the
  // others name it again); an equation that only depends on a cycle has a report of its own.
  int report(int i, const std::vector<int>& deps) {
    reported[i] = 1;
    const int o = g.own[i];
    if (o >= 0 && c.cyclic[o] && !reportedCycles.insert(c.comp[o]).second) return 0;
    // A long list (a ring of 100,000 names) shows its first few distinct names and their count.
    const std::size_t shown = 8;
    std::vector<int> names = deps.size() <= shown ? deps : g.distinct(deps);
    std::string more;
    if (names.size() > shown) {
      more = " ... (" + std::to_string(names.size()) + " names)";
      names.resize(shown);
    }
    logprint(0, "checker error, cyclic definition of variable `%s' involves: `%s'%s\n",
             name_of(g.eqs[i]), g.join(names).c_str(), more.c_str());
    return 1;
  }

  // The equation's list, one copy of each name, stands for its extended list from now on.
  void keep(int i) {
    node* x = g.eqs[i];
    x->setDependencies(g.toList(g.distinct(g.refs[i])));
    x->extendedAt = i;
  }

  // Whether name o is among what equation w reads as for the equation at place i.
  bool holds(int w, int i, int o) const {
    if (!extendedFor(w, i))
      return std::binary_search(referrers[o].begin(), referrers[o].end(), w);
    if (g.own[w] < 0 || c.comp[g.own[w]] != c.comp[o]) return false;
    return std::binary_search(summary[w].begin(), summary[w].end(), o);
  }

  // The names of i's extension that lie on i's cycle and name an equation after i: the only ones
  // a later equation asks for (a name reached from i and reaching i lies on i's cycle).
  void summarize(int i) {
    const int cycle = c.comp[g.own[i]];
    std::vector<int>& s = summary[i];
    auto take = [&](int id) {
      if (c.comp[id] == cycle && lastPos[id] > i) s.push_back(id);
    };
    for (int id : g.refs[i]) {
      take(id);
      int u = g.first[id];
      if (u < 0) continue;
      if (extendedFor(u, i)) {
        for (int k : summary[u]) take(k);
      } else {
        for (int k : g.refs[u]) take(k);
      }
    }
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
  }

  // A cycle none of whose equations the search reported (four or more equations, met in the
  // order of their dependencies) is reported at its last equation, with the names it reaches on
  // the cycle; it would otherwise stay unordered without a word.
  int reportUnclosed() {
    std::vector<int> last(g.names(), -1);
    std::vector<char> done(g.names(), 0);
    for (size_t i = 0; i < g.eqs.size(); i++) {
      int o = g.own[i];
      if (o < 0 || !c.cyclic[o]) continue;
      int k = c.comp[o];
      if (reported[i]) done[k] = 1;
      last[k] = (int)i;
    }
    int errors = 0;
    for (size_t i = 0; i < g.eqs.size(); i++) {
      int o = g.own[i];
      if (o < 0 || !c.cyclic[o] || done[c.comp[o]] || last[c.comp[o]] != (int)i) continue;
      done[c.comp[o]] = 1;
      node* x = g.eqs[i];
      x->setDependencies(g.toList(g.refs[i]));
      x->cycle = 1;
      errors += report((int)i, around((int)i));
    }
    return errors;
  }

  // The names on i's cycle that i reaches, breadth first from its own list.
  std::vector<int> around(int i) const {
    const int cycle = c.comp[g.own[i]];
    std::vector<int> out;
    g.newEpoch();
    auto take = [&](int id) {
      if (c.comp[id] == cycle && g.markName(id)) out.push_back(id);
    };
    for (int id : g.refs[i]) take(id);
    for (size_t k = 0; k < out.size(); k++) {
      int u = g.first[out[k]];
      if (u >= 0)
        for (int id : g.refs[u]) take(id);
    }
    return out;
  }

  graph g;
  components c;
  std::vector<char> reported;
  std::unordered_set<int> reportedCycles;  // the components reported
  std::vector<int> lastPos;                  // the last equation of each name
  std::vector<std::vector<int>> summary;     // see summarize
  std::vector<std::vector<int>> referrers;   // the equations naming each cyclic name, in order
};

// The dependency order. A list as collected is ready when each of its names is placed (a
// generated name counts as placed, and one that also names a placed equation counts twice: it
// holds the equation back). An extended list is ready when its own names are, and the extension
// of every equation it names that was extended before it. Readiness without generated names only
// grows as equations are placed: each list and each extension keeps a count of what it still
// waits for. The few equations whose extension holds a generated name are counted afresh at every
// placement.
class ordering {
public:
  explicit ordering(node* list) : g(list) {
    const size_t n = g.eqs.size();
    names.resize(n);
    for (size_t i = 0; i < n; i++) names[i] = g.distinct(g.refs[i]);
    users.resize(g.names());
    for (size_t i = 0; i < n; i++)
      for (int id : names[i]) users[id].push_back((int)i);
    waitsList.resize(n);
    waitsAll.assign(n, 1);
    listUsers.resize(n);
    allUsers.resize(n);
    for (size_t i = 0; i < n; i++) {
      waitsList[i] = (int)names[i].size();
      if (!extended((int)i)) continue;
      for (int id : names[i]) {
        int w = g.first[id];
        if (w < 0) continue;
        waitsAll[i]++;
        (readsExtended(w, (int)i) ? allUsers : listUsers)[w].push_back((int)i);
      }
    }
    markGenerated();
  }

  node* run() {
    placedName.assign(g.names(), 0);
    placed.assign(g.eqs.size(), 0);
    for (size_t i = 0; i < g.eqs.size(); i++)
      if (waitsList[i] == 0) listReady((int)i);
    std::vector<int> order;
    for (;;) {
      while (!ready.empty() && placed[ready.top()]) ready.pop();
      int best = ready.empty() ? (int)g.eqs.size() : ready.top();
      for (int t : generated) {
        if (t >= best) break;
        if (!placed[t] && countsReady(t)) best = t;
      }
      if (best == (int)g.eqs.size()) break;
      place(best);
      order.push_back(best);
    }
    return relink(order);
  }

private:
  bool extended(int i) const { return g.eqs[i]->extendedAt >= 0; }

  // Whether w, named in i's extended list, reads there as its own extension.
  bool readsExtended(int w, int i) const {
    return extended(w) && g.eqs[w]->extendedAt < g.eqs[i]->extendedAt;
  }

  void markGenerated() {
    const size_t n = g.eqs.size();
    std::vector<char> genName(g.names(), 0), holds(n, 0);
    for (size_t id = 0; id < g.names(); id++) genName[id] = checker::isGenerated(g.text[id]);
    for (size_t i = 0; i < n; i++)
      for (int id : names[i]) holds[i] = holds[i] || genName[id];
    // an extension holds a generated name when its list or a list it reads does
    std::vector<int> byPlace;
    for (size_t i = 0; i < n; i++)
      if (extended((int)i)) byPlace.push_back((int)i);
    std::sort(byPlace.begin(), byPlace.end(), [this](int a, int b) {
      return g.eqs[a]->extendedAt < g.eqs[b]->extendedAt;
    });
    counted.assign(n, 0);
    for (size_t i = 0; i < n; i++) counted[i] = holds[i];
    for (int i : byPlace)
      for (int id : names[i]) {
        int w = g.first[id];
        if (w >= 0 && (readsExtended(w, i) ? counted[w] : holds[w])) counted[i] = 1;
      }
    for (size_t i = 0; i < n; i++) {
      if (!counted[i]) continue;
      generated.push_back((int)i);
      cells.emplace(
          (int)i, extended((int)i)
                      ? g.extension((int)i, [this](int z, int u) { return readsExtended(u, z); })
                      : g.refs[i]);
    }
  }

  // The test as written for an equation whose list holds generated names.
  bool countsReady(int t) const {
    int found = 0, gen = 0, total = 0;
    for (int id : cells.at(t)) {
      total++;
      if (placedName[id]) found++;
      if (checker::isGenerated(g.text[id])) gen++;
    }
    return found == total - gen;
  }

  void place(int i) {
    placed[i] = 1;
    int o = g.own[i];
    if (o < 0 || placedName[o]) return;
    placedName[o] = 1;
    for (int u : users[o])
      if (--waitsList[u] == 0) listReady(u);
  }

  void listReady(int w) {
    if (!extended(w)) enqueue(w);
    for (int u : listUsers[w]) partReady(u);
    partReady(w);
  }

  void partReady(int i) {
    if (!extended(i) || --waitsAll[i] != 0) return;
    enqueue(i);
    for (int u : allUsers[i]) partReady(u);
  }

  void enqueue(int i) {
    if (!counted[i]) ready.push(i);
  }

  node* relink(const std::vector<int>& order) {
    if (order.empty()) return g.eqs.empty() ? nullptr : g.eqs[0];
    std::vector<node*> seq;
    for (int i : order) {
      g.eqs[i]->ordered = 1;
      seq.push_back(g.eqs[i]);
    }
    for (size_t i = 0; i < g.eqs.size(); i++)
      if (!placed[i]) seq.push_back(g.eqs[i]);
    for (size_t k = 0; k + 1 < seq.size(); k++) seq[k]->setNext(seq[k + 1]);
    seq.back()->setNext(nullptr);
    return seq[0];
  }

  graph g;
  std::vector<std::vector<int>> names;       // each list, one copy of each name
  std::vector<std::vector<int>> users;       // the equations whose lists hold each name
  std::vector<int> waitsList;                // names of the list not placed yet
  std::vector<int> waitsAll;                 // parts of the extension not ready yet (itself one)
  std::vector<std::vector<int>> listUsers;   // extensions that read each list as it stands
  std::vector<std::vector<int>> allUsers;    // extensions that read each extension
  std::vector<char> counted;                 // the extension holds a generated name
  std::vector<int> generated;                // those equations, in list order
  std::unordered_map<int, std::vector<int>> cells;
  std::vector<char> placedName, placed;
  std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
};

} // namespace

int searchCycles(node* list) { return cycleSearch(list).run(); }

node* orderEquations(node* list) { return ordering(list).run(); }

} // namespace eqn
} // namespace tevo
