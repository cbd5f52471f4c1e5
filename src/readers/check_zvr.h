// The ZVR reader: scanner (scan_zvr.l), parser (parse_zvr.y) and checker, which turns the ASCII
// export of a ZVR network analyzer into a dataset: one independent vector per data block (merged
// into one when all blocks share their values) and one dependent vector per block, named as a
// matrix entry (reS21 gives S[2,1]). Values given as magnitude (or dB, 20 log10) and angle in
// degrees become complex numbers. This reader writes its messages to the standard error stream.
//
// Process-wide reader state, one load at a time:
//   zvr_in, zvr_lineno  scanner input and line (1 at the start of a file)
//   zvr_root            the parsed data blocks in file order (null until a parse is accepted)
//   zvr_result          the dataset the checker built, until handed over
// zvr_reader_start and zvr_reader_finish bring all of it back to the idle state, so every load
// behaves like the first one of the process.
#ifndef TEVO_CHECK_ZVR_H
#define TEVO_CHECK_ZVR_H

#include <cstdio>

namespace tevo {
class dataset;
class vector;
} // namespace tevo

// The values of a block's start section that are kept; only format and unit change the result.
// Texts are heap copies (malloc) owned by the record.
struct zvr_header_t {
  double value;      // last number of the second line
  double start;      // first number of the second line
  double stop;       // second number of the second line
  char* start_unit;  // unit of the second line
  int points;        // fourth number of the second line, truncated toward zero
  char* data_type;   // data type of the second line
  char* unit;        // fourth field of the fourth line
  char* format;      // third field of the fourth line
};

// A block's data header and its two vectors. The vectors belong to the record until the checker
// hands them to zvr_result.
struct zvr_vector_t {
  char* name;
  char* name2;  // null when the data header names one quantity
  char* indep;
  tevo::vector* ivec;
  tevo::vector* dvec;
};

// One data line: the independent value x and the value (a, b); b is 0 when the line has two
// numbers.
struct zvr_line_t {
  double x;
  double a;
  double b;
  zvr_line_t* next;
};

// One data block; its lines in file order.
struct zvr_data_t {
  zvr_header_t* header;
  zvr_vector_t* vectors;
  zvr_line_t* lines;
  zvr_data_t* next;
};

extern FILE* zvr_in;
extern int zvr_lineno;
extern zvr_data_t* zvr_root;
extern tevo::dataset* zvr_result;

int zvr_lex(void);
int zvr_parse(void);
int zvr_lex_destroy(void);
void zvr_restart(FILE* input);
int zvr_error(const char* text);

// Builds zvr_result from zvr_root, frees the parse records and sets zvr_root to null. Always 0.
int zvr_check(void);
void zvr_init(void);
// Deletes a result that was not handed over and frees a leftover parse tree.
void zvr_destroy(void);
// Frees every record of the parse tree with its texts, and the vectors no result has taken;
// sets zvr_root to null.
void zvr_finalize(void);

void zvr_free_header(zvr_header_t* h);
void zvr_free_vector(zvr_vector_t* v);
void zvr_free_lines(zvr_line_t* line);
void zvr_free_data(zvr_data_t* data);

// Restarts the scanner on input at line 1 in its initial condition.
void zvr_scanner_start(FILE* input);
// Drops whatever an earlier load left, then starts the scanner on input.
void zvr_reader_start(FILE* input);
// Frees the parse tree and tears the scanner down.
void zvr_reader_finish(void);

#endif
