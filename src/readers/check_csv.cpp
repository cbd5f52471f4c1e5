// Checks a parsed CSV table (equal column counts in every line and the header) and builds its
// dataset: the first column is the independent vector, "x" without a header; the others depend
// on it, "y1", "y2", ... without a header, and stand in the dataset from the last column to the
// second. Also the CSV load entry point.
#include "readers/check_csv.h"

#include <cerrno>
#include <cstring>
#include <ctype.h>
#include <vector>

#include "data/dataset.h"
#include "data/logging.h"
#include "data/strlist.h"
#include "util/cnumber.h"
#include "data/vector.h"

tevo::dataset* csv_result = nullptr;

namespace {

// Letters and digits as the C locale classifies them, whatever locale the host has set.
bool is_letter(char c) { return isalpha_l((unsigned char)c, tevo::util::c_locale()) != 0; }
bool is_digit(char c) { return isdigit_l((unsigned char)c, tevo::util::c_locale()) != 0; }

std::string column_name(int column) {
  if (csv_header) return csv_header->get(column);
  return column == 0 ? std::string("x") : tevo::util::sformat("y%d", column);
}

void csv_create_dataset(int columns) {
  csv_result = new tevo::dataset();
  std::string name = column_name(0);
  csv_validate_str(name);
  tevo::vector* indep = new tevo::vector(name);
  csv_result->appendDependency(indep);
  tevo::strlist deps;
  deps.add(name.c_str());

  // Column i's vector, for i from 1; the dataset keeps them from the last column to the second.
  std::vector<tevo::vector*> columns_of(columns, nullptr);
  for (int i = 1; i < columns; i++) {
    std::string dep_name = column_name(i);
    csv_validate_str(dep_name);
    tevo::vector* v = new tevo::vector(dep_name);
    v->setDependencies(new tevo::strlist(deps));
    csv_result->addVariable(v);
    columns_of[i] = v;
  }
  for (tevo::vector* line = csv_vector; line; line = line->getNext()) {
    // a line holds its numbers from the last column to the first
    indep->add(line->get(columns - 1).real());
    for (int i = 1; i < columns; i++) columns_of[i]->add(line->get(columns - 1 - i).real());
  }
}

} // namespace

void csv_validate_str(std::string& name) {
  for (size_t i = 0; i < name.size(); i++) {
    char c = name[i];
    bool keep = i == 0 ? is_letter(c) : is_letter(c) || is_digit(c) || std::strchr(".,[]", c) != nullptr;
    if (!keep) name[i] = '_';
  }
}

int csv_check(void) {
  int errors = 0;
  int columns = 0;
  if (!csv_vector) {
    logprint(0, "checker error, no data in csv file\n");
    errors++;
  } else {
    columns = csv_vector->getSize();
    for (tevo::vector* line = csv_vector->getNext(); line; line = line->getNext()) {
      if (line->getSize() != columns) {
        logprint(0, "checker error, different cols (%d != %d) in csv data line\n", line->getSize(), columns);
        errors++;
      }
    }
    if (csv_header && csv_header->length() != columns) {
      logprint(0, "checker error, different cols (%d != %d) in data and header lines\n", csv_header->length(),
               columns);
      errors++;
    }
  }
  if (errors == 0) csv_create_dataset(columns);
  csv_finalize();
  return errors ? -1 : 0;
}

void csv_init(void) {
  csv_result = nullptr;
  csv_vector = nullptr;
  csv_header = nullptr;
}

void csv_destroy(void) {
  delete csv_result;
  csv_result = nullptr;
  if (csv_vector) csv_finalize();
}

namespace tevo {

dataset* dataset::load_csv(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) {
    logprint(0, "error loading `%s': %s\n", path, std::strerror(errno));
    return nullptr;
  }
  csv_reader_start(f);
  if (csv_parse() != 0) {
    csv_finalize();
    std::fclose(f);
    return nullptr;
  }
  if (csv_check() != 0) {
    std::fclose(f);
    return nullptr;
  }
  std::fclose(f);
  csv_lex_destroy();
  dataset* result = csv_result;
  csv_result = nullptr;  // the caller owns it now
  result->setSourceFile(path);
  return result;
}

} // namespace tevo
