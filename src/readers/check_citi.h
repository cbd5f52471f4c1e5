// The CITIfile reader: scanner (scan_citi.l), parser (parse_citi.y) and checker, which turns the
// packages of a CITIfile into one dataset: every VAR line an independent vector, every DATA entry
// a dependent vector over the variables declared before it in its package (the latest first).
// With several packages every name begins with its package's name and a point. MAGANGLE and
// DBANGLE values (magnitude, or dB as 20 log10, and an angle in degrees) become complex numbers.
//
// Process-wide reader state, one load at a time:
//   citi_in, citi_lineno  scanner input and line (1 at the start of a file)
//   citi_root             the parsed packages in file order (null until a parse is accepted)
//   citi_result           the dataset the checker built, until handed over
// citi_reader_start and citi_finalize bring all of it back to the idle state, so every load
// behaves like the first one of the process.
#ifndef TEVO_CHECK_CITI_H
#define TEVO_CHECK_CITI_H

#include <cstdio>

namespace tevo {
class dataset;
class vector;
} // namespace tevo

// One header line. A NAME line holds only pkgname. row and col are -1 when absent, length is -1
// for DATA lines. Texts are heap copies (malloc) owned by the record.
struct citi_headerline_t {
  char* pkgname;
  char* varname;
  char* vartype;
  int row;
  int col;
  int length;
  citi_headerline_t* next;
  bool independent;  // a VAR line
  int indices;       // number of indices written after a DATA name (0, 1 or 2)
};

// One package: its header lines and its data vectors (chained through their next links), both
// in file order. A data vector holds its values from the last line to the first.
struct citi_package_t {
  citi_headerline_t* lines;
  tevo::vector* data;
  citi_package_t* next;
};

extern FILE* citi_in;
extern int citi_lineno;
extern citi_package_t* citi_root;
extern tevo::dataset* citi_result;

int citi_lex(void);
int citi_parse(void);
int citi_lex_destroy(void);
void citi_restart(FILE* input);
int citi_error(const char* text);

// Matches the declared entries with the data blocks, builds citi_result, and always ends with
// citi_finalize. 0 on success, -1 after logging every problem (citi_result then holds what was
// built so far).
int citi_check(void);
void citi_init(void);
// Deletes a result that was not handed over; finalizes when packages are left.
void citi_destroy(void);
// Frees every package with its header lines and data vectors, tears the scanner down.
void citi_finalize(void);

void citi_free_lines(citi_headerline_t* line);
void citi_free_packages(citi_package_t* package);

// Restarts the scanner on input at line 1 in its initial condition, at the start of a line.
void citi_scanner_start(FILE* input);
// Drops whatever an earlier load left, then starts the scanner on input.
void citi_reader_start(FILE* input);

#endif
