// The CSV reader: scanner (scan_csv.l), parser (parse_csv.y) and checker, which turns a table of
// numbers into a dataset of one independent vector (the first column) and one dependent vector per
// further column, all real.
//
// Process-wide reader state, one load at a time:
//   csv_in, csv_lineno  scanner input and line (1 at the start of a file)
//   csv_header          column names of the header line in file order (null: no header line)
//   csv_vector          chain of data lines in file order (through next links); each line's
//                       vector holds its numbers from the last column to the first
//   csv_result          the dataset the checker built, until handed over
// csv_reader_start and csv_finalize bring all of it back to the idle state, so every load behaves
// like the first one of the process.
#ifndef TEVO_CHECK_CSV_H
#define TEVO_CHECK_CSV_H

#include <cstdio>
#include <string>

namespace tevo {
class dataset;
class vector;
class strlist;
} // namespace tevo

extern FILE* csv_in;
extern int csv_lineno;
extern tevo::strlist* csv_header;
extern tevo::vector* csv_vector;
extern tevo::dataset* csv_result;

int csv_lex(void);
int csv_parse(void);
int csv_lex_destroy(void);
void csv_restart(FILE* input);
int csv_error(const char* text);

// Compares the column counts, builds csv_result when they agree, and always ends with
// csv_finalize. 0 on success, -1 after logging every problem.
int csv_check(void);
void csv_init(void);
// Deletes a result that was not handed over; finalizes when a line chain is left.
void csv_destroy(void);
// Deletes the line chain and the header list, tears the scanner down.
void csv_finalize(void);
// Replaces the characters a vector name may not hold by "_".
void csv_validate_str(std::string& name);

// Restarts the scanner on input at line 1 in its initial condition.
void csv_scanner_start(FILE* input);
// Drops whatever an earlier load left, then starts the scanner on input.
void csv_reader_start(FILE* input);

#endif
