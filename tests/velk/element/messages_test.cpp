// The message channels: streams, prefixes, the formatter and the fatal exit.
#include "velk_test.h"

#include <cstdio>
#include <functional>
#include <string>

using velk_test::exactly;

namespace {

using Form = void (*)(const char*, ...);

// One row drives both forms of a channel. The first form opens a message and must write the
// prefix; the continuation adds more text to it. The stream flag says where the text must arrive,
// and the other stream must then stay empty.
struct Channel {
  const char* name;
  Form first;
  Form continuation;
  bool on_stderr;
  const char* prefix;
  // True for the error row alone: its continuation repeats the prefix, while the others write the
  // bare text.
  bool continuation_prefixed;
};

// Fatal has no row, since its first form ends the process and a loop over the table could not go
// on after it.
const Channel channels[] = {
    {"info", velk_message_info_impl, velk_message_info_continue_impl, false, "[info...] ", false},
    {"usage", velk_message_usage_impl, velk_message_usage_continue_impl, false, "[usage..] ",
     false},
    {"verbose", velk_message_verbose_impl, velk_message_verbose_continue_impl, false,
     "[verbose] ", false},
    {"debug", velk_message_debug_impl, velk_message_debug_continue_impl, false, "[debug..] ",
     false},
    {"dbg_vla", velk_message_dbg_vla_impl, velk_message_dbg_vla_continue_impl, false,
     "[dbg_vla] ", false},
    {"dbg_xml", velk_message_dbg_xml_impl, velk_message_dbg_xml_continue_impl, false,
     "[dbg_xml] ", false},
    {"dbg_mem", velk_message_dbg_mem_impl, velk_message_dbg_mem_continue_impl, false,
     "[dbg_mem] ", false},
    {"hint", velk_message_hint_impl, velk_message_hint_continue_impl, true, "[hint...] ", false},
    {"warning", velk_message_warning_impl, velk_message_warning_continue_impl, true,
     "[warning] ", false},
    {"obsolete", velk_message_obsolete_impl, velk_message_obsolete_continue_impl, true,
     "[obsolete] ", false},
    {"error", velk_message_error_impl, velk_message_error_continue_impl, true, "[error..] ",
     true},
};

// What a form writes on each stream.
struct Written {
  std::string out, err;
};

// Both streams are captured even when one is expected, so that stray output on the other is
// noticed. The call has to return: googletest allows one capturer per stream at a time, and one
// left open would break the next capture.
template <typename Call> Written capture(Call call) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  call();
  Written written;
  written.out = testing::internal::GetCapturedStdout();
  written.err = testing::internal::GetCapturedStderr();
  return written;
}

TEST(Messages, EveryChannelWritesItsStreamAndPrefix) {
  for (const Channel& c : channels) {
    // For info this must give "[info...] n=3\n" on standard output and nothing on standard error.
    Written first = capture([&] { c.first("%s=%i\n", "n", 3); });
    Written next = capture([&] { c.continuation("more %s\n", "x"); });
    const std::string& line = c.on_stderr ? first.err : first.out;
    const std::string& other = c.on_stderr ? first.out : first.err;
    EXPECT_EQ(line, std::string(c.prefix) + "n=3\n") << c.name;
    EXPECT_EQ(other, "") << c.name;
    std::string continued = c.continuation_prefixed ? std::string(c.prefix) + "more x\n"
                                                    : std::string("more x\n");
    EXPECT_EQ(c.on_stderr ? next.err : next.out, continued) << c.name;
  }
}

TEST(Messages, PrefixesAreTenCharactersButObsolete) {
  for (const Channel& c : channels) {
    // Seven characters, padded with dots where the name is shorter, plus two brackets and a space
    // make 10; "obsolete" has eight letters and so makes 11.
    EXPECT_EQ(std::string(c.prefix).size(), std::string(c.name) == "obsolete" ? 11u : 10u);
  }
}

TEST(Messages, FormatterDirectives) {
  // The continuation form of info adds no prefix, so what is captured is the formatter's own work.
  // Widths are not understood: in "%5i" the percent sign is dropped, "5i" stays as text and no
  // argument is used, which leaves the 7 for the "%i" after it. A percent sign at the end
  // vanishes, a null text reads NULL, and 'z' + 256 is cut down to the character z.
  struct {
    const char* expected;
    std::function<void()> call;
  } cases[] = {
      {"%d 5i 7", [] { velk_message_info_continue_impl("%%d %5i %i", 7); }},
      {"A|x|NULL", [] { velk_message_info_continue_impl("%c|%s|%s", 65, "x", (const char*)0); }},
      {"1.500000e+03 2.250000 0.5",
       [] { velk_message_info_continue_impl("%e %f %g", 1500.0, 2.25, 0.5); }},
      {"-12 z", [] { velk_message_info_continue_impl("%i %c", -12, 'z' + 256); }},
      {"end", [] { velk_message_info_continue_impl("end%"); }},
      {"q%lx", [] { velk_message_info_continue_impl("q%%l%x"); }},
      {"", [] { velk_message_info_continue_impl(""); }},
  };
  for (auto& c : cases) {
    EXPECT_EQ(capture(c.call).out, c.expected);
  }
  char* p = reinterpret_cast<char*>(0x1234);
  char rendered[64];
  // How a pointer is spelled is up to the C library, so the expected text is made by the same
  // library instead of being written out here.
  std::snprintf(rendered, sizeof rendered, "%p", static_cast<void*>(p));
  EXPECT_EQ(capture([&] { velk_message_info_continue_impl("%p", p); }).out, rendered);
}

TEST(Messages, EmptyFormatWritesThePrefixAlone) {
  EXPECT_EQ(capture([] { velk_message_warning_impl(""); }).err, "[warning] ");
}

TEST(Messages, FatalContinuationReturns) {
  // If the continuation ended the process as the first form does, the second call would never run.
  // It also repeats the prefix on each call.
  Written w = capture([] {
    velk_message_fatal_continue_impl("first\n");
    velk_message_fatal_continue_impl("second %i\n", 2);
  });
  EXPECT_EQ(w.err, "[fatal..] first\n[fatal..] second 2\n");
}

TEST(MessagesDeathTest, FatalEndsTheProcessWithStatusOne) {
  // The statement runs in a child process, so the exit does not take the other tests with it.
  EXPECT_EXIT(velk_message_fatal_impl("see %s\n", "[x.xml:12]"), testing::ExitedWithCode(1),
              exactly("[fatal..] see [x.xml:12]\n"));
}

TEST(Messages, TransformDebugChannelFollowsItsStream) {
  EXPECT_EQ(capture([] { velk_message_velktdbg_impl("<a %i/>", 1); }).err, "<a 1/>");
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // The stream is a global pointer. The check above ran with no stream set and found the text on
  // standard error; from here on it must go to the file instead.
  stdvelktdbgimpl = file;
  Written w = capture([] {
    velk_message_velktdbg_impl("<b/>");
    velk_message_velktdbg_continue_impl("<c %s/>", "d");
  });
  // Reset before the file is closed, or a later message on this channel would go to a closed
  // stream.
  stdvelktdbgimpl = nullptr;
  EXPECT_EQ(w.err, "");
  // A stream that was just written must be repositioned before it is read.
  std::rewind(file);
  char buffer[64] = {0};
  // One byte less than the buffer is read, so the zero fill always leaves a terminator for the
  // comparison.
  std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  EXPECT_STREQ(buffer, "<b/><c d/>");
}

TEST(Messages, GatesOfANewRootAndTheirTest) {
  p_velkmain main = velk_velkmain_new("gates");
  EXPECT_FALSE(VELK_GATE_OPEN(info));  // no root yet
  rootnew(main);
  EXPECT_TRUE(VELK_GATE_OPEN(info));
  EXPECT_TRUE(VELK_GATE_OPEN(usage));
  EXPECT_FALSE(VELK_GATE_OPEN(verbose));
  EXPECT_FALSE(VELK_GATE_OPEN(hint));
  EXPECT_TRUE(VELK_GATE_OPEN(warning));
  EXPECT_TRUE(VELK_GATE_OPEN(obsolete));
  EXPECT_FALSE(VELK_GATE_OPEN(debug));
  EXPECT_FALSE(VELK_GATE_OPEN(dbg_vla));
  EXPECT_FALSE(VELK_GATE_OPEN(dbg_xml));
  EXPECT_TRUE(VELK_GATE_OPEN(error));
  EXPECT_TRUE(VELK_GATE_OPEN(fatal));
  EXPECT_FALSE(VELK_GATE_OPEN(dbg_mem));
  // The gate is read from the root's field at each test, so a setter call closes it at once.
  velk_velkmain_valueto_fatal(main, velke_no);
  EXPECT_FALSE(VELK_GATE_OPEN(fatal));
  // The root is taken out before it is freed, so the global does not point at a dead element and
  // other tests start without a root.
  rootnew(nullptr);
  velk_velkmain_free(main);
}

} // namespace
