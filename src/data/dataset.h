// The result container: an ordered list of independent vectors (dependencies: frequency, time,
// swept parameters) and an ordered list of dependent vectors (variables), both doubly linked
// through the vectors' own links. The dataset owns every vector in its lists. It is also what every
// data-file reader returns (the static load operations).
#ifndef TEVO_DATASET_H
#define TEVO_DATASET_H

#include <cstdio>
#include <string>

#include "data/object.h"
#include "data/vector.h"

namespace tevo {

class dataset : public object {
public:
  dataset();
  explicit dataset(const char* name);
  dataset(const dataset&);
  dataset& operator=(const dataset&) = delete;
  ~dataset();

  void addDependency(vector* v);
  void addDependencies(vector* chain);
  void appendDependency(vector* v);
  void appendDependencies(vector* chain);
  void delDependency(vector* v);
  int isDependency(const vector* v) const;
  vector* findDependency(const char* name) const;
  int countDependencies() const;

  void addVariable(vector* v);
  void addVariables(vector* chain);
  void appendVariable(vector* v);
  void appendVariables(vector* chain);
  void delVariable(vector* v);
  int isVariable(const vector* v) const;
  vector* findVariable(const std::string& name) const;
  int countVariables() const;

  vector* getDependencies() const { return dependencies; }
  vector* getVariables() const { return variables; }
  void applyDependencies(vector* v);
  void assignDependency(const char* origin, const char* name);
  vector* findOrigin(const char* origin) const;
  const char* getFile() const { return file; }
  // Names the file that print() writes.
  void setFile(const char* name);
  // Names the file the dataset was read from: kept for messages, never written by print().
  void setSourceFile(const char* name);

  // Writes the dataset text format to the file named by setFile(), or to the standard output
  // stream when there is none. A regular file is replaced only once the whole text is written and
  // synced; a failed write leaves its previous content. A file that exists and may not be
  // written is refused, and a symbolic link, also one that points nowhere yet, is written
  // through. Returns 0, or -1 after logging why the file could not be written.
  int print();
  // Whether print() could create the file name before there is anything to write: makes the
  // temporary file it would write and removes it again. 0, or -1 after logging why not, in the
  // words of print().
  static int probeFile(const char* name);
  void printDependency(vector* v, FILE* f);
  void printVariable(vector* v, FILE* f);
  void printData(vector* v, FILE* f);

  // Each returns a new dataset owned by the caller, or null after the reader has logged why. The
  // readers of the formats define them (src/readers/).
  static dataset* load(const char* path);
  static dataset* load_touchstone(const char* path);
  static dataset* load_csv(const char* path);
  static dataset* load_citi(const char* path);
  static dataset* load_zvr(const char* path);
  static dataset* load_mdl(const char* path);

private:
  bool printAll(FILE* f);
  int printStream(FILE* f, const char* name);
  int printReplacing(const char* path);

  vector* dependencies;
  vector* variables;
  char* file;
  bool writable;  // file was named for writing, not as the source of a load
};

} // namespace tevo

#endif
