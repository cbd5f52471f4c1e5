// The data vector: a named series of complex values with the names of the vectors it depends on
// (its dependency list), the name of the analysis that made it (its origin), a bookkeeping mark and
// the two links through which a dataset chains its vectors. Values live in one contiguous array;
// appending reserves 64 values at first and doubles the storage when it is full.
#ifndef TEVO_VECTOR_H
#define TEVO_VECTOR_H

#include <complex>
#include <string>

#include "object.h"
#include "strlist.h"

namespace tevo {

class vector : public object {
public:
  vector();
  explicit vector(int n);
  vector(int n, std::complex<double> v);
  explicit vector(const std::string& name);
  vector(const std::string& name, int n);
  vector(const vector&);
  // Takes over the values only; name, properties, dependencies, origin, mark and links stay.
  vector& operator=(const vector&);
  ~vector();

  int getSize() const { return size; }
  int getCapacity() const { return capacity; }
  std::complex<double> get(int i) const { return data[i]; }
  std::complex<double>& operator()(int i) { return data[i]; }
  const std::complex<double>& operator()(int i) const { return data[i]; }
  void set(double x, int i) { data[i] = std::complex<double>(x, 0.0); }
  void set(std::complex<double> z, int i) { data[i] = z; }
  std::complex<double>* getData() { return data; }
  const std::complex<double>* getData() const { return data; }

  void add(std::complex<double> z);
  void add(const vector* v);

  strlist* getDependencies() const { return dependencies; }
  void setDependencies(strlist* l);
  const char* getOrigin() const { return origin; }
  void setOrigin(const char* s);
  int getRequested() const { return requested; }
  void setRequested(int r) { requested = r; }
  vector* getNext() const { return next; }
  void setNext(vector* v) { next = v; }
  vector* getPrev() const { return prev; }
  void setPrev(vector* v) { prev = v; }

  void reverse();
  void print() const;
  static int checkSizes(const vector& a, const vector& b);

private:
  void reserve(int n);

  vector* next;
  vector* prev;
  int requested;
  int size;
  int capacity;
  strlist* dependencies;
  std::complex<double>* data;
  char* origin;
};

} // namespace tevo

#endif
