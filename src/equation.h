// Equation expression trees: the node base, typed constants and references to equations.
//
// Type tags of values: 1 double, 2 complex, 4 vector, 8 matrix, 16 matrix series, 32 character,
// 64 string, 128 range, 256 boolean (0 unknown). A constant is its own result; references point
// at results owned elsewhere.
#ifndef TEVO_EQUATION_H
#define TEVO_EQUATION_H

#include <complex>

namespace tevo {

class vector;
class matrix;
class matvec;
class range;

namespace eqn {

enum value_tag {
  TAG_UNKNOWN = 0,
  TAG_DOUBLE = 1,
  TAG_COMPLEX = 2,
  TAG_VECTOR = 4,
  TAG_MATRIX = 8,
  TAG_MATVEC = 16,
  TAG_CHAR = 32,
  TAG_STRING = 64,
  TAG_RANGE = 128,
  TAG_BOOLEAN = 256,
};

enum node_kind {
  KIND_NONE = -1,
  CONSTANT = 0,
  REFERENCE = 1,
  APPLICATION = 2,
  ASSIGNMENT = 3,
};

class constant;

class node {
public:
  node();
  explicit node(int tag);
  node(const node&);
  node& operator=(const node&) = delete;
  virtual ~node();

  int getTag() const { return tag; }
  int getType() const { return type; }
  void setType(int t) { type = t; }
  constant* getResult() const { return result; }
  void setResult(constant* r) { result = r; }

  // The node's printable text, kept by the node until the next call or its destruction.
  virtual char* toString();

protected:
  char* txt;   // cache of the text form
  int type;    // result type tag
  int tag;     // kind tag
  constant* result;
};

class constant : public node {
public:
  constant();
  explicit constant(int valueType);
  constant(const constant&);
  ~constant() override;

  int getValueType() const { return valueType; }
  char* toString() override;

  bool borrowed;
  int valueType;
  union {
    double d;
    std::complex<double>* c;
    tevo::vector* v;
    tevo::matrix* m;
    tevo::matvec* mv;
    char chr;
    char* s;
    tevo::range* r;
    bool b;
  } value;
};

class reference : public node {
public:
  reference();
  reference(const reference&);
  ~reference() override;

  char* toString() override;

  char* n;         // the referenced name (owned)
  node* target;    // the equation the name resolves to (not owned)
};

} // namespace eqn
} // namespace tevo

#endif
