// Coded exception records and the exception stack: ownership, order, copies and the printed
// report on the error stream.
#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "data/exception.h"
#include "data/exceptionstack.h"

using tevo::exception;
using tevo::exceptionstack;
using tevo_test::log_capture;

namespace {

// The record is created with new for a stack that takes it over in push. The text goes through a
// "%s" format so that percent signs in it stay literal, and a null text leaves the record without
// one.
exception* record(int code, const char* text) {
  exception* e = new exception(code);
  if (text) e->setText("%s", text);
  return e;
}

} // namespace

TEST(Exception, Construction) {
  exception plain;
  EXPECT_EQ(plain.getCode(), -1);
  EXPECT_EQ(plain.getData(), 0);
  EXPECT_EQ(plain.getText(), nullptr);
  EXPECT_EQ(plain.getNext(), nullptr);
  exception coded(5);
  EXPECT_EQ(coded.getCode(), 5);
  EXPECT_EQ(coded.getData(), 0);
  EXPECT_EQ(coded.getText(), nullptr);
  coded.setData(12);
  // Both records are locals, so the link must not own its target; a record that deleted its
  // successor would free an object on the stack.
  coded.setNext(&plain);
  EXPECT_EQ(coded.getData(), 12);
  EXPECT_EQ(coded.getNext(), &plain);
}

TEST(Exception, SetTextFormatsAndReplaces) {
  exception e(2);
  e.setText("no convergence in %s analysis after %d iterations", "DC", 150);
  EXPECT_STREQ(e.getText(), "no convergence in DC analysis after 150 iterations");
  e.setText("vector index %d out of bounds [%d,%d]", 7, 1, 5);
  EXPECT_STREQ(e.getText(), "vector index 7 out of bounds [1,5]");
  // An empty text is still a text: getText() returns an empty string here, whereas null is kept
  // for a record whose text was never set.
  e.setText("%s", "");
  ASSERT_NE(e.getText(), nullptr);
  EXPECT_STREQ(e.getText(), "");
  // 1234.5 is exact in binary, so 1.2345 is a true tie at three decimals; the expected result
  // takes the even digit, 1.234.
  e.setText("%.3e", 1234.5);
  EXPECT_STREQ(e.getText(), "1.234e+03");
}

TEST(Exception, LongTextsKeepTheirFirst1023Characters) {
  // The lengths lie on both sides of the limit: 1023 characters survive whole, and 1024 lose their
  // last one.
  struct {
    size_t length;
    size_t kept;
  } cases[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {2000, 1023}};
  for (const auto& c : cases) {
    std::string text;
    for (size_t i = 0; i < c.length; i++) text += (char)('a' + i % 26);
    exception e(6);
    e.setText("%s", text.c_str());
    EXPECT_EQ(std::string(e.getText()), text.substr(0, c.kept)) << c.length;
  }
  // the cut applies to the formatted result, not to the format
  exception e(6);
  // The format has only seven characters but yields 1999 spaces, a 1 and a bar, 2001 in all, so
  // the first 1023 are spaces.
  e.setText("%2000d|", 1);
  EXPECT_EQ(std::string(e.getText()), std::string(1023, ' '));
}

TEST(Exception, CopyHasItsOwnTextAndNoLink) {
  exception below(1);
  exception e(5);
  e.setData(3);
  e.setText("no pivot != 0 found during Crout LU decomposition");
  e.setNext(&below);
  exception copy(e);
  EXPECT_EQ(copy.getCode(), 5);
  EXPECT_EQ(copy.getData(), 3);
  // The copy belongs to no chain, although its source is linked to below.
  EXPECT_EQ(copy.getNext(), nullptr);
  ASSERT_NE(copy.getText(), nullptr);
  // Separate buffers are required, since the next step replaces the source's text and the copy has
  // to keep the old one.
  EXPECT_NE(copy.getText(), e.getText());
  e.setText("changed");
  EXPECT_STREQ(copy.getText(), "no pivot != 0 found during Crout LU decomposition");
  exception textless(7);
  exception copy2(textless);
  EXPECT_EQ(copy2.getText(), nullptr);
  EXPECT_EQ(copy2.getCode(), 7);
}

TEST(Exception, StackPushPopTop) {
  exceptionstack s;
  EXPECT_EQ(s.top(), nullptr);
  // Popping an empty stack is allowed and gives null.
  EXPECT_EQ(s.pop(), nullptr);
  EXPECT_EQ(s.top(), nullptr);
  s.push(record(2, "no convergence"));
  s.push(record(6, "division by zero"));
  ASSERT_NE(s.top(), nullptr);
  EXPECT_EQ(s.top()->getCode(), 6);
  // pop() removes the top record and returns the new top, not the one removed. The result is
  // therefore still in the stack and must not be deleted by the caller; popping the last record
  // returns null.
  exception* below = s.pop();
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->getCode(), 2);
  EXPECT_EQ(s.top(), below);
  EXPECT_EQ(s.pop(), nullptr);
  EXPECT_EQ(s.top(), nullptr);
  EXPECT_EQ(s.pop(), nullptr);
}

TEST(Exception, StackIgnoresANullRecord) {
  exceptionstack s;
  s.push(record(2, "kept"));
  // A null push leaves the stack as it was: the top is still code 2, and one pop then empties it.
  s.push(nullptr);
  ASSERT_NE(s.top(), nullptr);
  EXPECT_EQ(s.top()->getCode(), 2);
  EXPECT_EQ(s.pop(), nullptr);
}

TEST(Exception, StackPrintReportsNewestFirstAndEmpties) {
  struct {
    // A null prefix is left out together with its space, while an empty one still brings the
    // space, so that header begins with a blank.
    const char* prefix;
    std::string header;
  } cases[] = {
      {nullptr, "exception stack\n"},
      {"evaluation", "evaluation exception stack\n"},
      {"", " exception stack\n"},
  };
  for (const auto& c : cases) {
    exceptionstack s;
    s.push(record(2, "no convergence in DC analysis after 150 iterations"));
    s.push(record(6, "division by zero"));
    log_capture cap;
    s.print(c.prefix);
    EXPECT_EQ(cap.error(), c.header +
                               "  006: division by zero\n"
                               "  002: no convergence in DC analysis after 150 iterations\n");
    EXPECT_EQ(cap.status(), "");
    // Printing uses up the records, so a second print would have nothing to report.
    EXPECT_EQ(s.top(), nullptr);
  }
}

TEST(Exception, StackPrintLines) {
  struct {
    // Codes are padded with zeros to at least three places. The sign counts as one of them, so -1
    // becomes -01, and 1234 is printed in full.
    int code;
    // A null text is replaced by a placeholder, an empty one leaves the line ending in a space,
    // and 100%s has to come out unchanged, so the text must not be used as a format.
    const char* text;
    const char* line;
  } cases[] = {
      {1, "voltage source `V1' conflicts with some other voltage source",
       "  001: voltage source `V1' conflicts with some other voltage source\n"},
      {7, "Unknown ETR mode.", "  007: Unknown ETR mode.\n"},
      {1234, "wide", "  1234: wide\n"},
      {-1, "uncoded", "  -01: uncoded\n"},
      {5, "", "  005: \n"},
      {5, "100%s", "  005: 100%s\n"},
      {2, nullptr, "  002: (no text)\n"},
  };
  for (const auto& c : cases) {
    exceptionstack s;
    s.push(record(c.code, c.text));
    log_capture cap;
    s.print(nullptr);
    EXPECT_EQ(cap.error(), std::string("exception stack\n") + c.line) << c.code;
  }
}

TEST(Exception, EmptyStackPrintsNothing) {
  exceptionstack s;
  log_capture cap;
  // Without records even the header is left out, with or without a prefix.
  s.print("evaluation");
  s.print(nullptr);
  EXPECT_EQ(cap.error(), "");
  EXPECT_EQ(cap.status(), "");
}

TEST(Exception, CopiedStackIsIndependent) {
  exceptionstack s;
  s.push(record(2, "first"));
  s.push(record(5, "second"));
  // Marks the middle record; the value is later read through the copy's top()->getNext(), which
  // checks both the order of the copied chain and the data in it.
  s.top()->setData(9);
  s.push(record(6, "third"));
  exceptionstack copy(s);
  ASSERT_NE(copy.top(), nullptr);
  EXPECT_NE(copy.top(), s.top());
  EXPECT_NE(copy.top()->getText(), s.top()->getText());
  // From here the original loses its third record, has the second one's text changed and is
  // emptied by printing, while the copy has to keep all three as they were.
  s.pop();
  s.top()->setText("changed");
  {
    // This capture ends with its block, before the one that checks the copy's report begins.
    log_capture quiet;
    s.print(nullptr);
  }
  EXPECT_EQ(s.top(), nullptr);
  ASSERT_NE(copy.top(), nullptr);
  EXPECT_EQ(copy.top()->getNext()->getData(), 9);
  log_capture cap;
  copy.print(nullptr);
  EXPECT_EQ(cap.error(), "exception stack\n  006: third\n  005: second\n  002: first\n");
  exceptionstack empty;
  exceptionstack empty_copy(empty);
  EXPECT_EQ(empty_copy.top(), nullptr);
}

TEST(Exception, ProcessWideStack) {
  // This stack is shared by the whole process, so records left by another test would spoil the
  // result; the print below empties it again for whatever runs next.
  ASSERT_EQ(tevo::estack.top(), nullptr);
  exception* e = new exception(6);
  e->setText("division by zero");
  tevo::estack.push(e);
  EXPECT_EQ(tevo::estack.top(), e);
  log_capture cap;
  tevo::estack.print("evaluation");
  EXPECT_EQ(cap.error(), "evaluation exception stack\n  006: division by zero\n");
  EXPECT_EQ(tevo::estack.top(), nullptr);
}

// A record's message is logged only when the stack is printed, oldest first and each text once
// (a failure raised again at the next sample), before the records; a popped record takes its
// message with it, and a copy of the stack keeps the messages of its records.
TEST(Exception, MessagesShowOnlyWhereTheStackIsPrinted) {
  exceptionstack s;
  log_capture cap;
  s.push(record(6, "first"), "ERROR: M `X1': u has no value");
  s.push(record(5, "pivot"));
  // The same message as on the first record, attached to a different one: it is logged once, but
  // both records appear in the report.
  s.push(record(6, "again"), "ERROR: M `X1': u has no value");
  s.push(record(6, "other"), "ERROR: M `X2': w has no value");
  s.push(record(6, "dropped"), "ERROR: M `X3': recovered");
  // Removes the X3 record before anything is printed, so its message never appears.
  s.pop();
  EXPECT_EQ(cap.error(), "");
  // Taken before the print, which empties s; the copy is needed for the second report.
  exceptionstack copy(s);
  s.print(nullptr);
  // Messages run in the order of the pushes, X1 before X2, while the records below them run from
  // newest to oldest.
  const std::string printed = "ERROR: M `X1': u has no value\n"
                              "ERROR: M `X2': w has no value\n"
                              "exception stack\n"
                              "  006: other\n"
                              "  006: again\n"
                              "  005: pivot\n"
                              "  006: first\n";
  EXPECT_EQ(cap.error(), printed);
  while (copy.top() && copy.top()->getCode() == 6) copy.pop();
  // The loop has removed other and again and stopped at pivot, whose code is 5. The first record
  // is still below it, so the X1 message is logged once more, although s has already printed it,
  // and X2 is gone with its record.
  copy.print(nullptr);
  EXPECT_EQ(cap.error(), printed + "ERROR: M `X1': u has no value\n"
                                   "exception stack\n"
                                   "  005: pivot\n"
                                   "  006: first\n");
  EXPECT_EQ(cap.status(), "");
}
