// How much memory the process can still claim, for the size checks that refuse a run before it
// allocates: the smaller of the machine's physical memory and the process's address-space and
// data-segment limits.
#ifndef TEVO_UTIL_MEMORY_H
#define TEVO_UTIL_MEMORY_H

namespace tevo {
namespace util {

// Bytes; infinite when neither the system nor a limit says.
double allocatable_bytes();

} // namespace util
} // namespace tevo

#endif
