// Log output of the engine: one function, two streams chosen by the calling program, and a text
// progress bar on the status stream. Exported with C linkage so that a host program can set the
// streams and switch the bar on by their plain names.
//
// Process-wide state (all zero or none when the library is loaded; reset it by assigning):
//   file_status         status stream, level 1 (none: level-1 output is dropped)
//   file_error          error stream, every other level (none: dropped)
//   progressbar_enable  nonzero: the progress functions draw
//   progressbar_gui     nonzero: the progress is written as a bare percentage for a front end
//   progressbar_last    the whole percentage last drawn
#ifndef TEVO_LOGGING_H
#define TEVO_LOGGING_H

#include <cstdio>

extern "C" {

extern FILE* file_status;
extern FILE* file_error;
extern int progressbar_enable;
extern int progressbar_gui;
extern int progressbar_last;

// Formats like printf and writes to file_status (level 1) or file_error (any other level), then
// flushes that stream. Adds no prefix and no newline.
void logprint(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Points both streams at the standard error stream.
void loginit(void);

// Draws the bar for value of max, width characters wide.
void logprogressbar(int width, double value, double max);

// Blanks the bar's line and resets progressbar_last.
void logprogressclear(int width);
}

#endif
