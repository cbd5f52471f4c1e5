// The one way the engine ends the process (a plug-in library that cannot be opened, a fatal
// parameter check of a generated model). Tests and host programs can replace the policy.
#ifndef TEVO_UTIL_TERMINATE_H
#define TEVO_UTIL_TERMINATE_H

namespace tevo {

using terminate_handler = void (*)(int status);

// Ends the process with status through the installed handler (by default exit(status)).
[[noreturn]] void terminate(int status);

// Installs a handler and returns the previous one; null restores the default. A handler that
// returns is followed by exit(status).
terminate_handler set_terminate_handler(terminate_handler handler);

} // namespace tevo

#endif
