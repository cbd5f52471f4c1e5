// Running out of memory in the element library ends the process with status 2 after one line,
// whichever allocation met it: a list cell, a text, a growing text or a record.
#include "velk_test.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

using velk_test::exactly;

namespace {

// Caps the address space of the (dying) process a little above what it holds now.
void cap_memory() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                 (rlim_t{16} << 20);
  struct rlimit cap = {limit, limit};
  setrlimit(RLIMIT_AS, &cap);
}

const struct {
  const char* name;
  void (*exhaust)();
} kAllocations[] = {
    {"list cells", [] { for (;;) velk_slist_new(nullptr); }},
    {"texts", [] {
       const std::string text(1 << 16, 't');
       for (;;) velk_kclone(text.c_str());
     }},
    {"a growing text", [] {
       const std::string piece(1 << 20, 'g');
       char* text = nullptr;
       for (;;) velk_k2strconcat(&text, piece.c_str());
     }},
    {"records", [] { for (;;) velk_module_new("a module of a long name"); }},
};

TEST(OutOfMemory, EndsWithStatusTwoAndOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own reservations do not fit under an address-space cap";
#endif
  for (const auto& c : kAllocations) {
    EXPECT_EXIT(
        {
          cap_memory();
          c.exhaust();
        },
        testing::ExitedWithCode(2), exactly("velk: out of memory\n"))
        << c.name;
  }
}

}  // namespace
