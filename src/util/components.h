// The strongly connected components of a directed graph, found without recursion (deep graphs
// of hundreds of thousands of vertices stay off the call stack) in Tarjan's order: a component
// is handed over only after every component it reaches.
#ifndef TEVO_UTIL_COMPONENTS_H
#define TEVO_UTIL_COMPONENTS_H

#include <cstddef>
#include <utility>
#include <vector>

namespace tevo::util {

// Vertices 0 to n - 1; edges[v] lists the successors of v (a negative entry is no vertex and is
// passed over). Each component goes to done(first, last) as the range [first, last) of its
// vertices, which stays valid for the call.
template <class Done>
void strongComponents(int n, const std::vector<std::vector<int>>& edges, Done done) {
  std::vector<int> order((std::size_t)n, -1), low((std::size_t)n, 0), members;
  std::vector<char> onStack((std::size_t)n, 0);
  std::vector<std::pair<int, std::size_t>> frames;
  int counter = 0;
  auto open = [&](int v) {
    order[v] = low[v] = counter++;
    members.push_back(v);
    onStack[v] = 1;
    frames.push_back({v, 0});
  };
  for (int root = 0; root < n; root++) {
    if (order[root] >= 0) continue;
    open(root);
    while (!frames.empty()) {
      const int v = frames.back().first;
      std::size_t& next = frames.back().second;
      if (next < edges[v].size()) {
        const int w = edges[v][next++];
        if (w < 0) continue;
        if (order[w] < 0)
          open(w);
        else if (onStack[w] && order[w] < low[v])
          low[v] = order[w];
        continue;
      }
      frames.pop_back();
      if (!frames.empty() && low[v] < low[frames.back().first]) low[frames.back().first] = low[v];
      if (low[v] != order[v]) continue;
      std::size_t first = members.size();
      do first--; while (members[first] != v);
      for (std::size_t i = first; i < members.size(); i++) onStack[members[i]] = 0;
      done(members.data() + first, members.data() + members.size());
      members.resize(first);
    }
  }
}

} // namespace tevo::util

#endif
