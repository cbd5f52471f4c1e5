// The dataset text reader: scanner (scan_dataset.l), parser (parse_dataset.y) and checker.
//
// Process-wide reader state, one load at a time: dataset_in and dataset_lineno (scanner input and
// line, 1 at the start of a file), the scanner's start condition, dataset_result (the dataset being
// built), dataset_vector (the vector being filled) and dataset_idents (the names being collected).
// dataset_reader_start and dataset_reader_finish bring all of it back to the idle state, so every
// load behaves like the first one of the process.
#ifndef TEVO_CHECK_DATASET_H
#define TEVO_CHECK_DATASET_H

#include <cstdio>

namespace tevo {
class dataset;
class vector;
class strlist;
} // namespace tevo

extern FILE* dataset_in;
extern int dataset_lineno;
extern tevo::dataset* dataset_result;
extern tevo::vector* dataset_vector;
extern tevo::strlist* dataset_idents;

int dataset_lex(void);
int dataset_parse(void);
int dataset_lex_destroy(void);
void dataset_restart(FILE* input);
void dataset_error(const char* text);
int dataset_check(tevo::dataset* data);

// Restarts the scanner on input at line 1 in its initial condition and drops any leftover state.
void dataset_scanner_start(FILE* input);
void dataset_reader_start(FILE* input);
// Hands over the parsed dataset (the caller owns it) and clears dataset_result.
tevo::dataset* dataset_reader_take(void);
// Frees what the parse left behind and tears the scanner down.
void dataset_reader_finish(void);

#endif
