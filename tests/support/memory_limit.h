// Running code short of memory: in a child process whose address space may grow by a given
// number of bytes only, so that the allocations of the code run out while it works. The child
// tells how it ended: "returned", "bad_alloc" (the code threw std::bad_alloc), "exit N" or
// "signal N". The address sanitizer reserves more address space than any such limit allows, so
// memory_limits_work is false in its builds.
#ifndef TEVO_TEST_MEMORY_LIMIT_H
#define TEVO_TEST_MEMORY_LIMIT_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace tevo_test {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool memory_limits_work = false;
#else
constexpr bool memory_limits_work = true;
#endif

// Bytes of address space the process holds; 0 when unknown.
inline std::size_t address_space() {
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * std::size_t(sysconf(_SC_PAGESIZE));
}

// Heap memory that earlier work freed would serve the code beyond any limit of the address
// space: it is taken first, in pieces of each size until the heap has to grow for more.
inline void take_free_heap() {
  static std::vector<void*> taken;
  for (std::size_t piece : {std::size_t(1) << 16, std::size_t(1) << 12, std::size_t(1) << 8}) {
    const std::size_t start = address_space();
    while (address_space() < start + (std::size_t(1) << 20))
      for (int i = 0; i < 64; i++) taken.push_back(std::malloc(piece));
  }
}

inline std::string run_short_of_memory(std::size_t room, const std::function<void()>& code) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    take_free_heap();
    const std::size_t held = address_space();
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = held + room;
    if (held == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(100);
    try {
      code();
    } catch (const std::bad_alloc&) {
      _exit(101);
    }
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return "no child";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  switch (WEXITSTATUS(status)) {
  case 0: return "returned";
  case 101: return "bad_alloc";
  default: return "exit " + std::to_string(WEXITSTATUS(status));
  }
}

} // namespace tevo_test

#endif
