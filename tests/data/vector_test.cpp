// The data vector class: construction, growth of its storage, real and complex storage, copy and
// assignment, dependencies, origin, mark and links, reversal, printing and the size check.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


#include "capture.h"
#include "data/strlist.h"
#include "data/vector.h"

using tevo::strlist;
using tevo::vector;
using tevo_test::log_capture;
using cplx = std::complex<double>;

namespace {

// A vector holding 0, 1, ..., n-1 plus i times the same, grown by add.
vector ramp(int n, const std::string& name = "") {
  // Position 0 holds plain 0, which fits real storage. The second value, 1 + i, forces the change
  // to complex storage, so a ramp of two or more ends up complex.
  vector v(name);
  for (int i = 0; i < n; i++) v.add(cplx(i, i));
  return v;
}

void expect_ramp(const vector& v, int n, const char* what) {
  // The size must be right before the loop reads any position. A failure here ends the helper, and
  // the calling test goes on.
  ASSERT_EQ(v.getSize(), n) << what;
  for (int i = 0; i < n; i++) EXPECT_EQ(v.get(i), cplx(i, i)) << what << " at " << i;
}

strlist* deps(std::initializer_list<const char*> names) {
  // The caller hands the list to setDependencies, which makes the vector its owner; deleting it
  // afterwards would free it twice.
  strlist* l = new strlist();
  for (const char* n : names) l->append(n);
  return l;
}

} // namespace

TEST(Vector, Construction) {
  const cplx z(1.5, -2.0);
  struct {
    const char* what;
    vector v;
    const char* name;
    int size;
    cplx fill;
  } cases[] = {
      {"empty", vector(), "", 0, 0.0},
      {"sized", vector(3), "", 3, 0.0},
      {"sized 0", vector(0), "", 0, 0.0},
      {"filled", vector(4, z), "", 4, z},
      {"named", vector(std::string("frequency")), "frequency", 0, 0.0},
      {"named and sized", vector(std::string("v"), 2), "v", 2, 0.0},
  };
  for (auto& c : cases) {
    EXPECT_STREQ(c.v.getName(), c.name) << c.what;
    EXPECT_EQ(c.v.getSize(), c.size) << c.what;
    // A constructor leaves no spare room: the capacity equals the size, and a size of zero means
    // no storage at all.
    EXPECT_EQ(c.v.getCapacity(), c.size) << c.what;
    EXPECT_EQ(c.v.getData() == nullptr, c.size == 0) << c.what;
    for (int i = 0; i < c.size; i++) EXPECT_EQ(c.v.get(i), c.fill) << c.what << " at " << i;
    EXPECT_EQ(c.v.getDependencies(), nullptr) << c.what;
    EXPECT_EQ(c.v.getOrigin(), nullptr) << c.what;
    EXPECT_EQ(c.v.getRequested(), 0) << c.what;
    EXPECT_EQ(c.v.getNext(), nullptr) << c.what;
    EXPECT_EQ(c.v.getPrev(), nullptr) << c.what;
  }
}

TEST(Vector, ElementAccess) {
  vector v(3);
  v.set(2.5, 0);
  v.set(cplx(1.0, -1.0), 1);
  v(2) = cplx(0.0, 4.0);
  // The call operator returns a reference, so a value can be changed in place: (1 - i) * 2 is 2 -
  // 2i.
  v(1) *= 2.0;
  EXPECT_EQ(v.get(0), cplx(2.5, 0.0));
  EXPECT_EQ(v.get(1), cplx(2.0, -2.0));
  EXPECT_EQ(v.get(2), cplx(0.0, 4.0));
  v.set(cplx(9.0, 9.0), 0);
  // Setting a real number must clear the imaginary 9 left by the line before.
  v.set(-1.0, 0);
  EXPECT_EQ(v.get(0), cplx(-1.0, 0.0));
  const vector& cv = v;
  EXPECT_EQ(cv(2), cplx(0.0, 4.0));
}

// The rows sit on both sides of the doubling points: 64 values fill the first block, the 65th asks
// for 128. For 300 values the storage moves three times, to 128, 256 and 512, and the earlier
// values must survive each move.
TEST(Vector, AddGrowsFrom64ByDoubling) {
  struct {
    int adds;
    int capacity;
  } cases[] = {{1, 64}, {64, 64}, {65, 128}, {128, 128}, {129, 256}, {300, 512}};
  for (const auto& c : cases) {
    vector v = ramp(c.adds);
    EXPECT_EQ(v.getCapacity(), c.capacity) << c.adds;
    expect_ramp(v, c.adds, "after growth");
  }
}

// Doubling starts from the current capacity, not from 64: 3 becomes 6 with the fourth value.
TEST(Vector, AddToASizedVectorDoublesIt) {
  vector v(3);
  v.add(cplx(7.0, 1.0));
  EXPECT_EQ(v.getSize(), 4);
  EXPECT_EQ(v.getCapacity(), 6);
  for (int i = 0; i < 3; i++) EXPECT_EQ(v.get(i), cplx(0.0)) << i;
  EXPECT_EQ(v.get(3), cplx(7.0, 1.0));
  // Doubling a capacity of zero would stay at zero, so the first value allocates the standard 64.
  vector none(0);
  none.add(1.0);
  EXPECT_EQ(none.getCapacity(), 64);
}

// Announced values are stored without regrowing, in the storage their first value calls for;
// announcements on top of stored values keep those and still grow at least twofold.
TEST(Vector, ExpectMakesRoomForAnnouncedValues) {
  struct {
    const char* what;
    cplx first;
    bool real;
  } cases[] = {{"real", {0.5, 0.0}, true}, {"complex", {0.5, 1.0}, false}};
  for (const auto& c : cases) {
    vector v;
    v.expect(1000);
    // The announcement is just remembered here. Whether to allocate real or complex storage is not
    // known until the first value arrives.
    EXPECT_EQ(v.getCapacity(), 0) << c.what;
    v.add(c.first);
    EXPECT_EQ(v.getCapacity(), 1000) << c.what;
    EXPECT_EQ(v.getReals() != nullptr, c.real) << c.what;
    // Real numbers added to complex storage leave it complex; the 999 further values must fit
    // without a second allocation.
    for (int i = 1; i < 1000; i++) v.add(cplx(i, 0.0));
    EXPECT_EQ(v.getCapacity(), 1000) << c.what;
    EXPECT_EQ(v.get(0), c.first) << c.what;
    EXPECT_EQ(v.get(999), cplx(999.0, 0.0)) << c.what;
  }
  vector w = ramp(100);
  // 110 values fit into 128, so nothing moves.
  w.expect(10);
  EXPECT_EQ(w.getCapacity(), 128);
  // 200 values exceed 128, and doubling to 256 covers them.
  w.expect(100);
  EXPECT_EQ(w.getCapacity(), 256);
  // 600 values exceed even the doubled 512, so the capacity is set to exactly what is needed.
  w.expect(500);
  EXPECT_EQ(w.getCapacity(), 600);
  expect_ramp(w, 100, "after the announcements");
  // A count of zero or below is ignored and must not shrink the storage.
  w.expect(0);
  w.expect(-5);
  EXPECT_EQ(w.getCapacity(), 600);
}

// Storage that cannot be had is an exception the caller can catch, not the end of the process.
// Under a limit of the address space, which the sanitizers' own mappings would not survive.
TEST(Vector, GrowthBeyondTheMemoryIsBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#else
  // The limit is set in a child process, since the test runner itself could not go on under it.
  // The child leaves through _exit, which skips the exit handlers and buffered output inherited
  // from the parent.
  pid_t pid = fork();
  if (pid == 0) {
    // room for a few hundred MB beyond what the process (and the libraries it loaded) maps now
    long pages = 0;
    // The first number in statm is the total mapped size in pages. It is needed because the limit
    // covers the whole address space, including what is mapped already.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    // The margin is 2^28 bytes, 256 MB. At 8 bytes for a real value this leaves room for far more
    // than the million values demanded below.
    rlim_t room = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + ((rlim_t)1 << 28);
    struct rlimit limit = {room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    tevo::vector v;
    try {
      for (;;) v.add(1.0);
    } catch (const std::bad_alloc&) {
      // After the failed growth the vector must still be consistent: the size may not exceed the
      // capacity, and the values added before still count. The exit codes tell the cases apart: 2
      // for a limit that could not be set, 3 for a bad state after the exception.
      _exit(v.getSize() > 1000000 && v.getSize() <= v.getCapacity() ? 0 : 3);
    }
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status has a meaning only after a normal exit, so this check comes first. A process
  // killed or aborted for want of memory is reported with its signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// Appending a vector allocates differently from adding single values: with no storage it takes
// exactly the size needed, and when full it grows by the size of the appended vector. So 62 values
// in a capacity of 64 plus 3 more give 64 + 3 = 67, not 128.
TEST(Vector, AddAVector) {
  const vector three = ramp(3);
  const vector empty;
  struct {
    const char* what;
    int start;            // values in the target before: -1 for none and no storage
    const vector* other;
    int size, capacity;
  } cases[] = {
      {"into no storage", -1, &three, 3, 3},
      {"empty into no storage", -1, &empty, 0, 0},
      {"null", -1, nullptr, 0, 0},
      {"null into values", 2, nullptr, 2, 64},
      {"with room", 2, &three, 5, 64},
      {"exactly full", 61, &three, 64, 64},
      {"beyond capacity", 62, &three, 65, 67},
  };
  for (const auto& c : cases) {
    vector v;
    // A start of -1 runs no iteration, so the target keeps its state without storage.
    for (int i = 0; i < c.start; i++) v.add(cplx(-1.0));
    v.add(c.other);
    EXPECT_EQ(v.getSize(), c.size) << c.what;
    EXPECT_EQ(v.getCapacity(), c.capacity) << c.what;
    // Turns the marker -1 into a count, so that the appended values are looked up from position 0.
    int before = c.start < 0 ? 0 : c.start;
    for (int i = before; i < c.size; i++) EXPECT_EQ(v.get(i), three.get(i - before)) << c.what;
  }
  // a sized vector whose capacity was set by add(vector*) grows by doubling afterwards
  vector v;
  v.add(&three);
  // The capacity of exactly 3 is full, so the fourth value doubles it to 6.
  v.add(cplx(3.0, 3.0));
  EXPECT_EQ(v.getCapacity(), 6);
  expect_ramp(v, 4, "after add of a vector");
}

TEST(Vector, AddItself) {
  vector v = ramp(3);
  vector exact;
  exact.add(&v);  // capacity 3, full
  // Source and target are one object and its storage is full, so it has to grow while being read.
  // The count to append must be fixed beforehand and the old values must stay readable until they
  // are copied.
  exact.add(&exact);
  EXPECT_EQ(exact.getSize(), 6);
  EXPECT_EQ(exact.getCapacity(), 6);
  for (int i = 0; i < 6; i++) EXPECT_EQ(exact.get(i), cplx(i % 3, i % 3)) << i;
}

// The copy takes over the name, properties, spare capacity, origin and mark, and duplicates what
// the vector owns. The links alone are plain pointers: the copy points to the same neighbours.
TEST(Vector, CopyIsDeepExceptForTheLinks) {
  vector next, prev;
  vector v = ramp(70, "S[1,1]");
  v.setDependencies(deps({"frequency"}));
  v.setOrigin("SP1");
  v.setRequested(4);
  v.setNext(&next);
  v.setPrev(&prev);
  v.addProperty("unit", "dB", false);
  vector copy(v);
  EXPECT_STREQ(copy.getName(), "S[1,1]");
  EXPECT_STREQ(copy.getPropertyString("unit"), "dB");
  EXPECT_EQ(copy.getCapacity(), 128);
  expect_ramp(copy, 70, "copy");
  // Different addresses prove that the values are not shared; equal contents alone would not show
  // it, and sharing would end in a double free.
  EXPECT_NE(copy.getData(), v.getData());
  ASSERT_NE(copy.getDependencies(), nullptr);
  EXPECT_NE(copy.getDependencies(), v.getDependencies());
  EXPECT_STREQ(copy.getDependencies()->toString(" "), "frequency");
  ASSERT_NE(copy.getOrigin(), nullptr);
  EXPECT_NE(copy.getOrigin(), v.getOrigin());
  EXPECT_STREQ(copy.getOrigin(), "SP1");
  EXPECT_EQ(copy.getRequested(), 4);
  EXPECT_EQ(copy.getNext(), &next);
  EXPECT_EQ(copy.getPrev(), &prev);

  // From here the copy is changed in each owned part, and the original must not follow.
  copy.set(100.0, 0);
  copy.add(cplx(1.0));
  copy.getDependencies()->append("time");
  copy.setOrigin("TR1");
  EXPECT_EQ(v.get(0), cplx(0.0));
  EXPECT_EQ(v.getSize(), 70);
  EXPECT_STREQ(v.getDependencies()->toString(" "), "frequency");
  EXPECT_STREQ(v.getOrigin(), "SP1");

  vector empty;
  vector empty_copy(empty);
  EXPECT_EQ(empty_copy.getData(), nullptr);
  EXPECT_EQ(empty_copy.getDependencies(), nullptr);
  EXPECT_EQ(empty_copy.getOrigin(), nullptr);
}

// Assignment replaces the values and the capacity. The target keeps its own name, dependencies,
// origin, mark, links and properties, unlike a vector made by the copy constructor.
TEST(Vector, AssignmentTakesOverTheValuesOnly) {
  vector link;
  vector source = ramp(70, "source");
  source.setDependencies(deps({"time"}));
  source.setOrigin("TR1");
  source.setRequested(2);
  vector target = ramp(5, "target");
  target.setDependencies(deps({"frequency"}));
  target.setOrigin("AC1");
  target.setRequested(-1);
  target.setNext(&link);
  target.addProperty("kept", 1.0, false);
  // The pointer is kept so that the check below can tell the untouched list from an equal one
  // allocated anew.
  strlist* target_deps = target.getDependencies();
  target = source;
  expect_ramp(target, 70, "assigned");
  EXPECT_EQ(target.getCapacity(), 128);
  EXPECT_NE(target.getData(), source.getData());
  EXPECT_STREQ(target.getName(), "target");
  EXPECT_EQ(target.getDependencies(), target_deps);
  EXPECT_STREQ(target.getDependencies()->toString(" "), "frequency");
  EXPECT_STREQ(target.getOrigin(), "AC1");
  EXPECT_EQ(target.getRequested(), -1);
  EXPECT_EQ(target.getNext(), &link);
  EXPECT_TRUE(target.hasProperty("kept"));
  target.set(5.0, 0);
  EXPECT_EQ(source.get(0), cplx(0.0));

  vector self = ramp(3);
  const cplx* data = self.getData();
  vector& same = self;
  // Self-assignment must leave the storage where it is; freeing the target first would destroy the
  // source.
  self = same;
  EXPECT_EQ(self.getData(), data);
  expect_ramp(self, 3, "self-assigned");

  vector emptied = ramp(3);
  // Assigning an empty vector releases the storage and does not just set the size to zero.
  emptied = vector();
  EXPECT_EQ(emptied.getSize(), 0);
  EXPECT_EQ(emptied.getCapacity(), 0);
  EXPECT_EQ(emptied.getData(), nullptr);
}

// Values with the imaginary part +0 keep only their real parts until another value or a writing
// access arrives; every value reads back exactly, signed zeros and NaNs included.
TEST(Vector, RealValuesAreStoredAsReal) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  vector v;
  for (int i = 0; i < 100; i++) v.add(0.5 * i);
  ASSERT_NE(v.getReals(), nullptr);
  EXPECT_EQ(v.getCapacity(), 128);
  // A complex argument with the imaginary part +0 still fits real storage, so the parameter type
  // does not decide the layout.
  v.set(cplx(7.0, 0.0), 3);
  v.set(-1.0, 4);
  ASSERT_NE(v.getReals(), nullptr);
  EXPECT_EQ(v.get(3), cplx(7.0, 0.0));
  EXPECT_EQ(v.get(4), cplx(-1.0, 0.0));
  // The imaginary part is not stored and has to be supplied as +0; the sign is checked because -0
  // compares equal to it.
  EXPECT_FALSE(std::signbit(v.get(5).imag()));

  struct {
    const char* what;
    // An imaginary part of -0 equals 0 in a comparison, so a test with == would wrongly keep real
    // storage and lose the sign. A NaN must be preserved in the same way.
    cplx value;
  } breaking[] = {{"complex", {1.0, 2.0}}, {"minus zero", {1.0, -0.0}}, {"NaN", {1.0, nan}}};
  for (const auto& c : breaking) {
    // Both ways of storing a value can trigger the change: set replaces position 1, add appends at
    // position 3.
    for (bool bySet : {false, true}) {
      vector w;
      for (int i = 0; i < 3; i++) w.add(i + 0.25);
      if (bySet)
        w.set(c.value, 1);
      else
        w.add(c.value);
      EXPECT_EQ(w.getReals(), nullptr) << c.what;
      int at = bySet ? 1 : 3;
      EXPECT_EQ(w.get(at).real(), 1.0) << c.what;
      // Sign and NaN are tested separately, since == accepts -0 for +0 and rejects a NaN against
      // itself.
      EXPECT_EQ(std::signbit(w.get(at).imag()), std::signbit(c.value.imag())) << c.what;
      EXPECT_EQ(std::isnan(w.get(at).imag()), std::isnan(c.value.imag())) << c.what;
      EXPECT_EQ(w.get(0), cplx(0.25, 0.0)) << c.what;
      EXPECT_EQ(w.get(2), cplx(2.25, 0.0)) << c.what;
      // The change of layout keeps the capacity counted in values.
      EXPECT_EQ(w.getCapacity(), 64) << c.what;
    }
  }

  vector written;
  written.add(2.0);
  written(0) *= cplx(0.0, 1.0);  // a reference for writing in place
  EXPECT_EQ(written.getReals(), nullptr);
  EXPECT_EQ(written.get(0), cplx(0.0, 2.0));
}

// Copies, assignments, appends and reversal between real and complex storage keep the values.
TEST(Vector, RealAndComplexStorageMix) {
  auto real3 = [] {
    vector v;
    for (int i = 1; i <= 3; i++) v.add((double)i);
    return v;
  };
  auto complex3 = [] {
    vector v;
    for (int i = 1; i <= 3; i++) v.add(cplx(i, -i));
    return v;
  };
  // The four combinations matter because a real target has to convert before it takes complex
  // values, while a complex target has to widen real ones.
  for (bool realFirst : {true, false}) {
    for (bool realSecond : {true, false}) {
      SCOPED_TRACE(std::string(realFirst ? "real" : "complex") + " + " +
                   (realSecond ? "real" : "complex"));
      vector a = realFirst ? real3() : complex3();
      vector b = realSecond ? real3() : complex3();
      EXPECT_EQ(a.getReals() != nullptr, realFirst);
      a.add(&b);
      ASSERT_EQ(a.getSize(), 6);
      // The result stays real if both parts were real; one complex operand makes the whole vector
      // complex.
      EXPECT_EQ(a.getReals() != nullptr, realFirst && realSecond);
      for (int i = 0; i < 6; i++) {
        bool real = i < 3 ? realFirst : realSecond;
        // Both halves hold 1, 2, 3. Position 4 lies in the second half with k = 2, so it reads 2
        // or 2 - 2i, depending on the second layout.
        int k = i % 3 + 1;
        EXPECT_EQ(a.get(i), cplx(k, real ? 0.0 : -k)) << i;
      }
      vector copy(a), assigned;
      assigned = a;
      copy.reverse();
      for (int i = 0; i < 6; i++) {
        EXPECT_EQ(assigned.get(i), a.get(i)) << i;
        EXPECT_EQ(copy.get(i), a.get(5 - i)) << i;
      }
      // Reversal trims the storage: the capacity falls from the 64 of the first single add to the
      // 6 values held.
      EXPECT_EQ(copy.getCapacity(), 6);
    }
  }
  vector empty;
  // With neither values nor storage, adding itself must do nothing and leave the vector usable.
  empty.add(&empty);
  empty.add(1.0);
  EXPECT_EQ(empty.get(0), cplx(1.0, 0.0));
}

TEST(Vector, DependenciesOriginMarkAndLinks) {
  vector v("x");
  strlist* first = deps({"frequency"});
  v.setDependencies(first);
  EXPECT_EQ(v.getDependencies(), first);
  // Freeing the old list without comparing the pointers would leave the vector with a dangling
  // one.
  v.setDependencies(first);  // the same list again stays owned once
  strlist* second = deps({"time", "Vsweep"});
  v.setDependencies(second);  // frees the first list
  EXPECT_EQ(v.getDependencies(), second);
  v.setDependencies(nullptr);
  EXPECT_EQ(v.getDependencies(), nullptr);

  char name[] = "DC1";
  v.setOrigin(name);
  // Changing the caller's buffer must not reach the vector, which keeps its own copy of the text.
  name[0] = 'X';
  EXPECT_STREQ(v.getOrigin(), "DC1");
  // The argument is the vector's own buffer, so it must be duplicated, or recognised, before the
  // old one is freed.
  v.setOrigin(v.getOrigin());
  EXPECT_STREQ(v.getOrigin(), "DC1");
  // Null clears the origin; it does not become an empty string.
  v.setOrigin(nullptr);
  EXPECT_EQ(v.getOrigin(), nullptr);

  vector a, b;
  v.setRequested(-1);
  v.setNext(&a);
  v.setPrev(&b);
  EXPECT_EQ(v.getRequested(), -1);
  EXPECT_EQ(v.getNext(), &a);
  EXPECT_EQ(v.getPrev(), &b);
}

// A reversed vector has exactly the room for its values: 65 of them sat in a capacity of 128 and
// come back with 65.
TEST(Vector, Reverse) {
  struct {
    int size;
  } cases[] = {{0}, {1}, {2}, {5}, {65}};
  for (const auto& c : cases) {
    vector v = ramp(c.size);
    v.reverse();
    ASSERT_EQ(v.getSize(), c.size);
    EXPECT_EQ(v.getCapacity(), c.size);
    EXPECT_EQ(v.getData() == nullptr, c.size == 0);
    for (int i = 0; i < c.size; i++) {
      int k = c.size - 1 - i;
      EXPECT_EQ(v.get(i), cplx(k, k)) << c.size << " at " << i;
    }
  }
  vector empty;
  // Reversing nothing allocates nothing, so the next value starts at the standard 64.
  empty.reverse();
  empty.add(cplx(2.0));
  EXPECT_EQ(empty.getCapacity(), 64);
  EXPECT_EQ(empty.get(0), cplx(2.0));
  // a full reversed vector grows by doubling
  vector grown(3);
  // The fourth value raises the capacity to 6, reversal trims it to 4, and the next add finds it
  // full and doubles it to 8.
  grown.add(cplx(1.0));
  grown.reverse();
  EXPECT_EQ(grown.getCapacity(), 4);
  EXPECT_EQ(grown.get(0), cplx(1.0));
  grown.add(cplx(5.0));
  EXPECT_EQ(grown.getCapacity(), 8);
}

TEST(Vector, PrintWritesEveryValueToStandardError) {
  vector v;
  v.add(cplx(1.5, -2.0));
  v.add(cplx(0.0, 0.0));
  v.add(cplx(-1234.5, 0.000123));
  // The log is captured next to standard error to show that print bypasses it.
  log_capture cap;
  ::testing::internal::CaptureStderr();
  v.print();
  std::string printed = ::testing::internal::GetCapturedStderr();
  // Both parts carry an explicit sign and two decimals in exponent form, so -1234.5 is printed as
  // -1.23e+03 and the plus before the imaginary part doubles as the separator.
  EXPECT_EQ(printed, "+1.50e+00-2.00e+00i\n+0.00e+00+0.00e+00i\n-1.23e+03+1.23e-04i\n");
  EXPECT_EQ(cap.error(), "");
  vector empty;
  ::testing::internal::CaptureStderr();
  empty.print();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Equal sizes, two empty vectors included, return 1 and log nothing. Different sizes return 0 and
// log an error that quotes the names of both vectors, hence the names given to a and b.
TEST(Vector, CheckSizes) {
  struct {
    int a, b;
    int result;
    const char* message;
  } cases[] = {
      {3, 3, 1, ""},
      {0, 0, 1, ""},
      {3, 4, 0, "vector 'a' and 'b' have different sizes\n"},
      {0, 1, 0, "vector 'a' and 'b' have different sizes\n"},
  };
  for (const auto& c : cases) {
    vector a(std::string("a"), c.a), b(std::string("b"), c.b);
    log_capture cap;
    EXPECT_EQ(vector::checkSizes(a, b), c.result) << c.a << " vs " << c.b;
    EXPECT_EQ(cap.error(), c.message);
    EXPECT_EQ(cap.status(), "");
  }
}
