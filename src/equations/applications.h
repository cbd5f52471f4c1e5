// The table of typed operators and functions of the equation language and its look-ups.
//
// Each row of `applications` is one typed variant: a name, the type tag of its result, its
// evaluator, its argument count (-1: any number of arguments of any type) and per argument a mask
// of the type tags it accepts. Row order matters: the scan takes the first row that fits, and a
// name's variants stand in a fixed order. The table ends with a row whose name is null.
//
// A row's key is its name followed, per argument, by "_" and the key letters of the argument's
// mask (checker::tag2key); an application builds its key the same way from its arguments' types.
// The key look-up finds the row of exactly those types; keys are distinct.
#ifndef TEVO_APPLICATIONS_H
#define TEVO_APPLICATIONS_H

#include <string>

#include "equations/equation.h"

namespace tevo {
namespace eqn {

struct application_t {
  const char* name;
  int resultType;
  evaluator_t evaluator;
  int nargs;
  int argTypes[16];
};

struct differentiation_t {
  const char* name;
  differentiator_t differentiator;
  int nargs;
};

extern const application_t applications[];
extern const differentiation_t differentiations[];

// The key of a row, as an application with arguments of the row's types would build it.
std::string applicationKey(const application_t& row);

// The first row of the application's name that fits its arguments' types, or -1: arguments in
// list order against the row's masks, a reference to a generated variable fitting any.
int scanApplications(application* app);

// Exact-match look-up of application keys, built on first use.
class gperfapphash {
public:
  struct slot {
    std::string key;
    int index;   // row of `applications`
  };
  // The slot of key (len characters), or none.
  static const slot* get(const char* key, unsigned long len);
};

} // namespace eqn
} // namespace tevo

#endif
