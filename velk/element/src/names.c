/* The name table of the enumeration, the process-wide root element and the exported constants.
 *
 * Process-wide state: globalvelkmain (the root element; null at load, written only by rootnew,
 * owned by whoever created it) and velk_NAN (written only by the calling program).
 */
#include <string.h>

#include "internal.h"

#define NAME_TEXT(text) #text,
static const char* const names[velke__] = {VELKE_LIST(NAME_TEXT)};
#undef NAME_TEXT

p_velkmain globalvelkmain = NULL;
double velk_NAN = 0.0;
const double velk_dzero = 0.0;
const int minusone = -1;

const char* ns_etostr(int value) {
  return (unsigned)value < (unsigned)velke__ ? names[value] : NULL;
}

int ns_strtoe(const char* text) {
  if (text != NULL) {
    for (int value = velke_velk; value < velke__; ++value) {
      if (strcmp(names[value], text) == 0) {
        return value;
      }
    }
  }
  return velke__any;
}

p_velkmain root(void) { return globalvelkmain; }

void rootnew(p_velkmain element) { globalvelkmain = element; }

int velk_fatal_open(void) { return VELK_GATE_OPEN(fatal); }
