// Node-set entries and the look-up along their chain.
#include "data/nodeset.h"

namespace tevo {

void nodeset::setName(const char* n) {
  if (n)
    name = std::string(n);
  else
    name.reset();
}

nodeset* nodeset::findNodeset(const char* n) {
  if (!n) return nullptr;
  for (nodeset* e = this; e; e = e->next)
    if (e->name && *e->name == n) return e;
  return nullptr;
}

} // namespace tevo
