// The Touchstone reader: scanner (scan_touchstone.l), parser (parse_touchstone.y) and checker,
// which turns S, Y, Z, G or H parameters of an N-port (and a two-port's noise block) into a
// dataset of "frequency" (hertz), "%c[%d,%d]" element vectors (1-based row and column) and
// "nfreq", "Fmin" (factor), "Sopt" and "Rn" (ohms), all referred to 50 ohm.
//
// Process-wide reader state, one load at a time:
//   touchstone_in, touchstone_lineno  scanner input and line (1 at the start of a file)
//   touchstone_options                option record; defaults before the first file and after
//                                     every check ('S', "MA", 50 ohm, GHz, ports/noise/lines 0)
//   touchstone_idents                 option words as written (null when none)
//   touchstone_vector                 chain of data lines in file order (through next links)
//   touchstone_result                 the dataset the checker built, until handed over
//   touchstone_origin                 file name and lines of what the parser collected, for
//                                     the checker's messages
// touchstone_reader_start and touchstone_finalize bring all of it back to the idle state, so
// every load behaves like the first one of the process.
#ifndef TEVO_CHECK_TOUCHSTONE_H
#define TEVO_CHECK_TOUCHSTONE_H

#include <cstdio>
#include <vector>

namespace tevo {
class dataset;
class vector;
class strlist;
} // namespace tevo

struct touchstone_options_t {
  char parameter;      // 'S', 'Y', 'Z', 'G' or 'H'
  const char* format;  // "MA", "dB" or "RI"
  double resistance;   // reference resistance of the file, ohms
  double factor;       // file frequency unit in hertz
  int ports;
  int noise;           // 1 when a noise block follows the network data
  int lines;           // number of network-data points
};

// Where the collected items stand in the file.
struct touchstone_origin_t {
  const char* file;        // the path being loaded; null when the reader runs without the loader
  int reference_line;      // line of the reference value, 0 without one
  std::vector<int> lines;  // line of each data line in file order; after the join, of each entry
};

extern touchstone_options_t touchstone_options;
extern touchstone_origin_t touchstone_origin;
extern tevo::strlist* touchstone_idents;
extern tevo::vector* touchstone_vector;
extern tevo::dataset* touchstone_result;
extern const char* touchstone_valid_options[];

extern FILE* touchstone_in;
extern int touchstone_lineno;

int touchstone_lex(void);
int touchstone_parse(void);
int touchstone_lex_destroy(void);
void touchstone_restart(FILE* input);
int touchstone_error(const char* text);

// Validates what the parser collected, builds touchstone_result when nothing is wrong, and
// always ends with touchstone_finalize. 0 on success, -1 after logging every problem.
int touchstone_check(void);
void touchstone_init(void);
// Deletes a result that was not handed over; finalizes when a line chain is left.
void touchstone_destroy(void);
// Frees the line chain and the option words, tears the scanner down, restores the defaults.
void touchstone_finalize(void);

// Restarts the scanner on input at line 1 in its initial condition.
void touchstone_scanner_start(FILE* input);
// Drops whatever an earlier load left and points the scanner at input.
void touchstone_reader_start(FILE* input);
// Hands over the built dataset (the caller owns it) and clears touchstone_result.
tevo::dataset* touchstone_reader_take(void);

#endif
