#include "data/logging.h"

#include <cmath>
#include <cstdarg>
#include <climits>

#include "util/cnumber.h"

FILE* file_status = nullptr;
FILE* file_error = nullptr;
int progressbar_enable = 0;
int progressbar_gui = 0;
int progressbar_last = 0;

extern "C" void logprint(int level, const char* format, ...) {
  FILE* f = (level == 1) ? file_status : file_error;
  if (f == nullptr) return;
  tevo::util::c_locale_scope scope;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  // Notices may wait in a buffered stream (a sweep writes several per point); errors and
  // warnings, and a progress bar, are seen at once.
  if (level != 1 || progressbar_enable) std::fflush(f);
}

extern "C" void loginit(void) {
  file_status = stderr;
  file_error = stderr;
}

extern "C" void logprogressbar(int width, double value, double max) {
  if (!progressbar_enable) return;
  double percent = 100.0 * value / max;
  // A zero or non-finite max gives no meaningful percentage: draw 0 rather than convert an
  // out-of-range double to int.
  int whole = (std::isfinite(percent) && std::fabs(percent) < (double)INT_MAX) ? (int)percent : 0;
  if (value != 0 && whole == progressbar_last) return;
  progressbar_last = whole;
  if (progressbar_gui) {
    logprint(1, "\t%02d\r", whole);
    return;
  }
  logprint(1, "[");
  double stars = width * value / max;
  // The bar never grows past its width, so a value beyond max or a zero max cannot loop forever.
  int drawn = 0;
  for (int i = 0; i < width && i < stars; i++, drawn++) logprint(1, "*");
  for (int i = drawn; i < width; i++) logprint(1, " ");
  logprint(1, "] %.2f%%      \r", percent);
}

extern "C" void logprogressclear(int width) {
  progressbar_last = 0;
  if (!progressbar_enable || progressbar_gui) return;
  // Counted in long long so that a width near INT_MAX cannot overflow.
  long long blanks = (long long)width + 15;
  for (long long i = 0; i < blanks; i++) logprint(1, " ");
  logprint(1, "\r");
}
