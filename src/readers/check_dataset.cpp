// Checks a parsed dataset: stated counts of independent vectors, dependency names and sizes of
// dependent vectors.
#include "readers/check_dataset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/dataset.h"
#include "data/logging.h"

// Loads a dataset text file and checks what was parsed from it. dataset::load opens the file, runs
// the parser on the process-wide reader state, takes the result over and passes it to
// dataset_check, which logs each mismatch it meets and carries on. A single mismatch makes the
// load return null and delete the dataset.
int dataset_check(tevo::dataset* data) {
  int errors = 0;
  for (tevo::vector* v = data->getDependencies(); v; v = v->getNext()) {
    if (v->getSize() != v->getRequested()) {
      logprint(0, "checker error, vector `%s' contains %d values, %d have been stated\n", v->getName(),
               v->getSize(), v->getRequested());
      errors++;
    }
  }
  for (tevo::vector* v = data->getVariables(); v; v = v->getNext()) {
    tevo::strlist* deps = v->getDependencies();
    if (!deps || deps->length() == 0) {
      logprint(0, "checker error, vector `%s' contains no dependencies\n", v->getName());
      errors++;
      continue;
    }
    long long product = 1;
    for (tevo::strlist::cell* c = deps->head(); c; c = c->next) {
      tevo::vector* dep = data->findDependency(c->str);
      if (dep) {
        product *= dep->getSize();
      } else {
        logprint(0, "checker error, no such dependency `%s' as stated in `%s'\n", c->str ? c->str : "(null)",
                 v->getName());
        errors++;
      }
    }
    // A dependent vector may hold several full runs over its sweeps: sizes 3 and 4 give 12, so 24
    // values pass and 20 fail. An empty dependency makes the product 0, which must not reach the
    // modulo.
    if (product != 0 && v->getSize() % product != 0) {
      logprint(0, "checker error, size of vector `%s' %d should be dividable by %d\n", v->getName(),
               v->getSize(), (int)product);
      errors++;
    }
  }
  return errors ? -1 : 0;
}

namespace tevo {

dataset* dataset::load(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    logprint(0, "error loading `%s': %s\n", path, std::strerror(errno));
    return nullptr;
  }
  dataset_reader_start(f);
  int failed = dataset_parse();
  // The result is taken before the reader is finished, because finishing frees whatever the parse
  // left behind.
  dataset* result = dataset_reader_take();
  dataset_reader_finish();
  std::fclose(f);
  if (failed || !result) {
    delete result;
    return nullptr;
  }
  if (dataset_check(result) != 0) {
    delete result;
    return nullptr;
  }
  result->setSourceFile(path);
  return result;
}

} // namespace tevo
