// The recorded reductions of the S-parameter analysis: recording a join, running the joins again,
// and telling the states of the net and node table apart.
#include "analyses/spsolver_plan.h"

#include "circuit/net.h"
#include "circuit/node.h"
#include "circuit/nodelist.h"

namespace tevo {

circuit* spplan::join(node* t1, node* t2, bool noise) {
  circuit* c1 = t1->getCircuit();
  circuit* c2 = t2->getCircuit();
  joins.emplace_back(storage(c1), t1->getPort(), storage(c2), t2->getPort(), c1 == c2);
  spjoin& j = joins.back();
  const int n = joinSize(j);
  results.emplace_back(new spresult(n, noise));
  j.r = results.back().get();

  circuit* standin = new circuit(n);
  nameJoin(j, standin, c1, c2);
  standins[standin] = j.r;
  return standin;
}

spoperand spplan::storage(const circuit* c) const {
  auto it = standins.find(c);
  if (it != standins.end()) return {nullptr, it->second};
  return {c, nullptr};
}

void spplan::clear() {
  joins.clear();
  results.clear();
  standins.clear();
  saves.clear();
  frequency = nullptr;
  for (vector*& v : noises) v = nullptr;
  R = circuit::z0;
  problems = 0;
}

void spplan::run(bool noise) {
  for (spjoin& j : joins) {
    prepareJoin(j);
    joinS(j);
    if (noise) joinNoise(j);
  }
}

spstates::spstates(int room) : room(room) { states.reserve(room > 0 ? (std::size_t)room : 0); }

std::size_t spstates::inCycle(int point) const {
  const int period = (int)states.size() - repeated;
  return (std::size_t)(repeated + (point - repeated) % period);
}

spplan* spstates::find(net* n, const nodelist* table, int point) {
  if (repeated >= 0) return &states[inCycle(point)].plan;
  pending = (int)states.size() < room;
  if (!pending) return nullptr;

  chain.clear();
  for (circuit* c = n->getRoot(); c; c = c->getNext()) chain.push_back(c);
  key.assign(chain.begin(), chain.end());
  for (const nodelist_t* e : *table) {
    key.push_back(nullptr);
    for (const node* t : e->terminals) key.push_back(t);
  }
  for (std::size_t s = 0; s < states.size(); s++) {
    if (states[s].key != key) continue;
    repeated = (int)s;
    pending = false;
    // Nothing is compared any more, and the states before the cycle do not come back.
    for (std::size_t t = 0; t < states.size(); t++) {
      std::vector<const void*>().swap(states[t].key);
      if (t >= s) continue;
      states[t].plan.clear();
      std::vector<circuit*>().swap(states[t].chain);
    }
    return &states[s].plan;
  }
  return nullptr;
}

spplan* spstates::record() {
  if (!pending) {
    scratch.clear();
    return &scratch;
  }
  pending = false;
  states.push_back(state{std::move(key), std::move(chain), spplan()});
  return &states.back().plan;
}

void spstates::restoreChain(net* n, int points) const {
  if (repeated < 0) return;  // the net went through every reduction itself
  const std::vector<circuit*>& order = states[inCycle(points)].chain;
  std::size_t at = 0;
  circuit* c = n->getRoot();
  for (; c && at < order.size() && c == order[at]; c = c->getNext()) at++;
  if (!c && at == order.size()) return;
  // Every circuit of the chain is one of the net's own here: handed back, then linked anew.
  while (circuit* first = n->getRoot()) n->removeCircuit(first, 0);
  for (auto it = order.rbegin(); it != order.rend(); ++it) n->insertCircuit(*it);
}

} // namespace tevo
