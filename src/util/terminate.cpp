/*
 * Flushes the open output streams, runs the installed handler, and exits itself if there is none
 * or it returns.
 */
#include "util/terminate.h"

#include <cstdio>
#include <cstdlib>

namespace tevo {

namespace {
terminate_handler current = nullptr;  // process-wide; null means exit(status)
}

void terminate(int status) {
  // Comes first because a handler may end the process without the flush that exit does.
  std::fflush(nullptr);
  if (current) current(status);
  std::exit(status);
}

terminate_handler set_terminate_handler(terminate_handler handler) {
  terminate_handler previous = current;
  current = handler;
  return previous;
}

} // namespace tevo
