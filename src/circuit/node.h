// A terminal or internal node of a circuit: its name, the net-wide node number the node list
// gives it (0 is ground), its index in the circuit's node array and its owner.
#ifndef TEVO_NODE_H
#define TEVO_NODE_H

#include <string>

#include "data/object.h"

namespace tevo {

class circuit;

class node {
public:
  node() : port(0), internal(0), tied(0) {}
  explicit node(const std::string& name) : name(name), port(0), internal(0), tied(0) {}
  node(const node&) = default;
  node& operator=(const node&) = default;
  ~node() = default;

  const char* getName() const { return name.c_str(); }
  void setName(const std::string& n) { name = n; }

  void setNode(int n) { nNode = n; }
  int getNode() const { return nNode; }
  void setPort(int p) { port = p; }
  int getPort() const { return port; }
  // 1 for a node inside the circuit, 0 for a terminal.
  void setInternal(int i) { internal = i != 0; }
  int getInternal() const { return (int)internal; }
  // An internal node that its circuit ties to one of its terminals by a conductance of its own.
  void setTied(bool t) { tied = t; }
  bool getTied() const { return tied; }
  void setCircuit(circuit* c) { owner = c; }
  circuit* getCircuit() const { return owner; }

private:
  // 48 bytes: a net of many devices holds several nodes for each
  std::string name;
  circuit* owner = nullptr;
  int nNode = 0;
  int port : 30;
  unsigned internal : 1;
  unsigned tied : 1;
};

} // namespace tevo

#endif
