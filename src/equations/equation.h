// Equation expression trees: the node base, typed constants, references, assignments and
// applications of operators and functions.
//
// Type tags of values: 1 double, 2 complex, 4 vector, 8 matrix, 16 matrix series, 32 character,
// 64 string, 128 range, 256 boolean (0 unknown). Kind tags: 0 constant, 1 reference,
// 2 application, 3 assignment (-1 for a plain node).
// Ownership: an assignment owns its body; an application owns its arguments, its derivative and
// its current result; a reference owns only its name; a constant is its own result; list links
// (`next`) never own. Names and texts are C-heap strings (strdup/free).
#ifndef TEVO_EQUATION_H
#define TEVO_EQUATION_H

#include <complex>

namespace tevo {

class vector;
class matrix;
class matvec;
class range;
class strlist;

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
class checker;
class solver;

class node {
public:
  node();
  explicit node(int tag);
  node(const node&);
  node& operator=(const node&) = delete;
  virtual ~node();

  // the node interface, in slot order
  virtual void print();
  virtual void addDependencies(strlist* deps);
  virtual int evalType();
  virtual char* toString();          // text owned by the node until the next call
  virtual constant* evaluate();
  virtual node* differentiate(char* var);
  virtual node* recreate();
  virtual void replace(char* from, char* to);

  int getTag() const { return tag; }
  int getType() const { return type; }
  void setType(int t) { type = t; }
  node* getNext() const { return next; }
  void setNext(node* n) { next = n; }
  constant* getResult() const { return result; }
  void setResult(constant* r) { result = r; }
  strlist* getDependencies() const { return dependencies; }
  strlist* getDataDependencies() const { return dataDependencies; }
  strlist* getDropDependencies() const { return dropDependencies; }
  strlist* getPrepDependencies() const { return prepDependencies; }
  void setPrepDependencies(strlist* deps) { prepDependencies = deps; }
  char* getInstance() const { return instance; }

  // list operations on the list starting at this node
  void append(node* p);
  void appendNodes(node* p);
  int count();
  node* get(int i);
  constant* getResult(int i);

  char* setInstance(const char* name);
  void applyInstance();

  double getResultDouble();
  std::complex<double> getResultComplex();
  tevo::vector getResultVector();

  strlist* setDependencies(strlist* deps);
  void addDropDependencies(char* name);
  void addPrepDependencies(char* name);
  void appendPrepDependencies(strlist* names);
  strlist* setDataDependencies(strlist* deps);
  strlist* collectDependencies();
  strlist* collectDataDependencies();
  strlist* recurseDependencies(checker* c, strlist* deps);

  constant* calculate();

  // Nonzero while the checker types its list in dependency order (one number per pass): a
  // reference then takes the type of an equation already typed in the same pass instead of
  // typing its expression again, which keeps typing linear in the size of the equation set.
  static unsigned typingPass;

  int duplicate;
  int cycle;
  // The place in the cycle search that stored this equation's dependency list: the list then
  // stands for itself extended by the lists of the equations it names (those placed before it
  // extended in turn), which the checker follows without writing them out; -1 for a list as
  // collected.
  int extendedAt;
  int ordered;
  int skip;
  char* text;
  int evaluated;
  char* instance;
  int output;
  int hasPrepDependencies;
  eqn::solver* solver;
  eqn::checker* checker;

protected:
  int type;   // result type tag
  int tag;    // kind tag
  node* next;
  strlist* dependencies;
  constant* result;
  strlist* dataDependencies;
  strlist* dropDependencies;
  strlist* prepDependencies;

private:
  // the equation's assigned name, for the cycle search (none unless an assignment)
  const char* assignedName();
};

class constant : public node {
public:
  constant();
  explicit constant(int valueType);
  constant(const constant&);
  ~constant() override;

  int getValueType() const { return valueType; }

  void print() override;
  int evalType() override;
  char* toString() override;
  constant* evaluate() override;
  node* differentiate(char* var) override;
  node* recreate() override;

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

  void print() override;
  void addDependencies(strlist* deps) override;
  int evalType() override;
  char* toString() override;
  constant* evaluate() override;
  node* differentiate(char* var) override;
  node* recreate() override;
  void replace(char* from, char* to) override;

  void findVariable();

  char* name;      // the referenced name (owned)
  node* target;    // the assignment the name resolves to (not owned)
};

class assignment : public node {
public:
  assignment();
  assignment(const assignment&);
  ~assignment() override;

  void print() override;
  void addDependencies(strlist* deps) override;
  int evalType() override;
  char* toString() override;
  constant* evaluate() override;
  node* differentiate(char* var) override;
  node* recreate() override;
  void replace(char* from, char* to) override;

  char* rename(char* n);
  void add(assignment* o);
  void mul(assignment* o);
  void mulref(assignment* o);

  char* name;   // the assigned name (owned)
  node* body;   // the right-hand expression (owned)
  unsigned typedPass;   // the typing pass that last typed this equation (0: none)
};

// The name equation n assigns; null for none (no node, or one that is no assignment).
inline const char* name_of(node* n) {
  return (n && n->getTag() == ASSIGNMENT) ? static_cast<assignment*>(n)->name : nullptr;
}

// evaluator: takes the head of the evaluated argument list, returns a new constant
typedef constant* (*evaluator_t)(constant*);
// differentiator: takes the application and the variable, returns a new node
class application;
typedef node* (*differentiator_t)(application*, char*);

class application : public node {
public:
  application();
  application(const char* n, int k);
  application(const application&);
  ~application() override;

  // defined in equation.cpp
  void print() override;
  void addDependencies(strlist* deps) override;
  char* toString() override;
  node* recreate() override;
  void replace(char* from, char* to) override;

  // application: dispatch members are defined in applications.cpp
  int evalType() override;
  constant* evaluate() override;
  node* differentiate(char* var) override;
  char* createKey();
  void evalTypeArgs();
  int evalTypeFast();
  int findDifferentiator();
  bool isDDX();   // the ddx form: "ddx" of two arguments, the second a reference

  char* name;     // operator or function name (owned)
  int nargs;      // declared number of arguments
  node* args;     // first argument (the list is owned)
  node* derivative;   // derivative expression of the ddx form (owned)
  evaluator_t evaluator;
  differentiator_t differentiator;
};

} // namespace eqn
} // namespace tevo

#endif
