// Lists, heap strings, the file tests and the environment setter.
#include "velk_test.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using velk_test::exactly;
using velk_test::take;

namespace {

// Exercises the library's linked list, heap string helpers, file tests and environment setter
// through their plain functions. The list tests store the addresses of these three arrays and
// compare pointers, so the letters just make the expected order readable. Texts returned on the
// heap go through take(), which copies and frees them. One file test installs a root element,
// because a missing file then ends the process instead of giving null.
char A[] = "A", B[] = "B", C[] = "C";

// Walks from the head, so the result is in list order; an empty list gives an empty vector.
std::vector<void*> items(p_slist list) {
  std::vector<void*> out;
  for (; list != nullptr; list = list->next) out.push_back(list->data);
  return out;
}

TEST(Slist, PushHoldsNewestFirst) {
  p_slist list = nullptr;
  velk_slist_push(&list, A);
  velk_slist_push(&list, B);
  velk_slist_push(&list, C);
  EXPECT_EQ(items(list), (std::vector<void*>{C, B, A}));
  EXPECT_EQ(velk_slist_length(list), 3);
  EXPECT_EQ(velk_slist_nth_data(list, 0), C);
  EXPECT_EQ(velk_slist_nth_data(list, 2), A);
  // With three cells the last valid index is 2; an index equal to the length, or a negative one,
  // gives null.
  EXPECT_EQ(velk_slist_nth_data(list, 3), nullptr);
  EXPECT_EQ(velk_slist_nth_data(list, -1), nullptr);
  EXPECT_EQ(velk_slist_nth(list, 1)->data, (p_velk)B);
  EXPECT_EQ(velk_slist_last(list)->data, (p_velk)A);
  velk_slist_free(list);
}

TEST(Slist, FindAndIndexComparePointers) {
  // Same text at another address: finding it would mean the list compares contents.
  char other_a[] = "A";
  p_slist list = nullptr;
  velk_slist_push(&list, A);
  velk_slist_push(&list, B);
  velk_slist_push(&list, A);
  // The list is A, B, A, so the first match, 0, wins over 2.
  EXPECT_EQ(velk_slist_index(list, A), 0);
  EXPECT_EQ(velk_slist_index(list, B), 1);
  EXPECT_EQ(velk_slist_index(list, other_a), -1);
  EXPECT_EQ(velk_slist_find(list, other_a), nullptr);
  EXPECT_EQ(velk_slist_find(list, B), list->next);
  velk_slist_free(list);
}

TEST(Slist, PullIsLastInFirstOut) {
  p_slist list = nullptr;
  EXPECT_EQ(velk_slist_pull(&list), nullptr);
  EXPECT_EQ(list, nullptr);
  velk_slist_push(&list, A);
  velk_slist_push(&list, B);
  EXPECT_EQ(velk_slist_pull(&list), B);
  EXPECT_EQ(velk_slist_pull(&list), A);
  EXPECT_EQ(list, nullptr);
}

TEST(Slist, ConcatReverseCopy) {
  p_slist list = nullptr;
  p_slist tail = velk_slist_new(C);
  // Joining to an empty list makes the tail's own cell the head; nothing is copied.
  velk_slist_concat(&list, tail);
  EXPECT_EQ(list, tail);
  velk_slist_concat(&list, nullptr);
  EXPECT_EQ(items(list), (std::vector<void*>{C}));
  p_slist front = velk_slist_new(A);
  velk_slist_push(&front, B);  // B, A
  // Links the cell of list behind front, so list must not be freed separately from here on.
  velk_slist_concat(&front, list);
  EXPECT_EQ(items(front), (std::vector<void*>{B, A, C}));

  p_slist copy = velk_slist_copy(front);
  EXPECT_EQ(items(copy), items(front));
  for (p_slist a = front, b = copy; a != nullptr; a = a->next, b = b->next) EXPECT_NE(a, b);

  // Taken before the reversal, which relinks the existing cells: the old last cell becomes the
  // head, and front ends up as the last one.
  p_slist last = velk_slist_last(front);
  p_slist reversed = velk_slist_reverse(front);
  EXPECT_EQ(reversed, last);
  EXPECT_EQ(items(reversed), (std::vector<void*>{C, A, B}));
  velk_slist_inreverse(&copy);
  EXPECT_EQ(items(copy), (std::vector<void*>{C, A, B}));
  // Two frees cover six cells: front, list and tail are all part of reversed by now.
  velk_slist_free(reversed);
  velk_slist_free(copy);

  EXPECT_EQ(velk_slist_reverse(nullptr), nullptr);
  EXPECT_EQ(velk_slist_copy(nullptr), nullptr);
  EXPECT_EQ(velk_slist_last(nullptr), nullptr);
  EXPECT_EQ(velk_slist_length(nullptr), 0);
  velk_slist_free(nullptr);
}

TEST(Strings, ClonesAndConcatenation) {
  EXPECT_EQ(velk_kclone(nullptr), nullptr);
  EXPECT_EQ(take(velk_kclone("abc")), "abc");
  EXPECT_EQ(take(velk_knclone("abcdef", 3)), "abc");
  EXPECT_EQ(take(velk_knclone("abc", 0)), "");
  const char* text = "hello world";
  // The end pointer is excluded: offsets 6 to 10 are the five letters of "world".
  EXPECT_EQ(take(velk_m2nclone(text + 6, text + 11)), "world");
  EXPECT_EQ(take(velk_m2nclone(text, text)), "");

  char* built = nullptr;
  velk_k2strconcat(&built, nullptr);
  EXPECT_EQ(built, nullptr);
  const char* piece = "ab";
  velk_k2strconcat(&built, piece);
  // The first piece is copied, not adopted, which matters because take() later frees built and a
  // literal cannot be freed.
  EXPECT_NE(built, piece);
  velk_k2strconcat(&built, "cd");
  velk_strconcat(&built, velk_kclone("ef"));
  velk_strconcat(&built, nullptr);
  EXPECT_EQ(take(built), "abcdef");
}

TEST(Strings, CaseAndNumbers) {
  char text[] = "Mixed 1 Case";
  velk_toupper(text);
  EXPECT_STREQ(text, "MIXED 1 CASE");
  velk_tolower(text);
  EXPECT_STREQ(text, "mixed 1 case");
  EXPECT_EQ(take(velk_integertostring(-5)), "-5");
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(take(velk_integertostring(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(take(velk_doubletostring(1500.0)), "1.500000e+03");
  EXPECT_EQ(take(velk_doubletostring(-1e308 * 10)), "-inf");
  EXPECT_EQ(take(velk_doubletostring(std::nan(""))), "nan");
  EXPECT_EQ(take(velk_doubletostring(-1.7976931348623157e308)), "-1.797693e+308");
}

TEST(Files, ExistenceAndFolders) {
  char folder[] = "/tmp/velkfilesXXXXXX";
  // mkdtemp writes the real name over the X characters, so folder has to be a writable array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string file = std::string(folder) + "/f.va";
  FILE* stream = std::fopen(file.c_str(), "w");
  ASSERT_NE(stream, nullptr);
  std::fclose(stream);
  std::string missing = std::string(folder) + "/missing";

  // Answers 1 for a folder as well as for a file, so telling the two apart takes
  // velk_file_isdirectory.
  EXPECT_EQ(velk_file_isregular(folder), 1);
  EXPECT_EQ(velk_file_isregular(file.c_str()), 1);
  EXPECT_EQ(velk_file_isregular(missing.c_str()), 0);
  EXPECT_EQ(velk_file_isdirectory(folder), 1);
  EXPECT_EQ(velk_file_isdirectory(file.c_str()), 0);
  EXPECT_EQ(velk_file_isdirectory(missing.c_str()), 0);

  FILE* opened = velk_file_open_read(file.c_str());
  EXPECT_NE(opened, nullptr);
  std::fclose(opened);
  // The file goes first because rmdir removes just empty folders.
  std::remove(file.c_str());
  rmdir(folder);
}

class FilesWithRoot : public velk_test::Root {};

TEST_F(FilesWithRoot, OpeningAMissingFileIsFatal) {
  EXPECT_EXIT(velk_file_open_read("/no/such/file.va"), testing::ExitedWithCode(1),
              exactly("[fatal..] /no/such/file.va: failed to open file [read mode]\n"));
  // The exit above happened in a child process; with the gate closed the same call returns null
  // here.
  close_fatal();
  EXPECT_EQ(velk_file_open_read("/no/such/file.va"), nullptr);
}

TEST(Files, OpeningAMissingFileWithoutRootGivesNone) {
  EXPECT_EQ(velk_file_open_read("/no/such/file.va"), nullptr);
}

TEST(Environment, SetterReplacesTheValue) {
  EXPECT_EQ(velk_setenv("VELK_TEST_VARIABLE", "one"), 1);
  EXPECT_STREQ(std::getenv("VELK_TEST_VARIABLE"), "one");
  EXPECT_EQ(velk_setenv("VELK_TEST_VARIABLE", "two"), 1);
  EXPECT_STREQ(std::getenv("VELK_TEST_VARIABLE"), "two");
  EXPECT_EQ(velk_setenv("BAD=NAME", "x"), 0);
  // The environment belongs to the whole process, so the variable is removed for later tests.
  unsetenv("VELK_TEST_VARIABLE");
  bp();
}

} // namespace
