// Matrix series: storage and names, element names and their reading, gathering from data vectors,
// point-by-point arithmetic, functions and conversions, and broken requirements.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "matrix_support.h"
#include "data/matvec.h"

using tevo::matrix;
using tevo::matvec;
using tevo_test::log_capture;
using cplx = std::complex<double>;
using matrix_test::expectEqual;
using matrix_test::failed;
using matrix_test::same;

namespace {

// The generator comes in by reference, so successive calls go on in its sequence and a series gets
// different points from a single seed.
matrix random(int rows, int cols, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  matrix m(rows, cols);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) m.set(r, c, cplx(u(gen), u(gen)));
  return m;
}

matvec series(int size, int rows, int cols, unsigned seed) {
  std::mt19937 gen(seed);
  matvec s(size, rows, cols);
  for (int i = 0; i < size; i++) s.set(random(rows, cols, gen), i);
  return s;
}

// Without a name the vector is left as constructed; the size of the list fixes its length.
tevo::vector values(std::initializer_list<cplx> zs, const char* name = nullptr) {
  tevo::vector v((int)zs.size());
  int i = 0;
  for (cplx z : zs) v.set(z, i++);
  if (name) v.setName(name);
  return v;
}

// Point i of s must equal f(i) exactly: the series operations apply the matrix ones point by point.
void expectPoints(const matvec& s, int size, const std::function<matrix(int)>& f) {
  // A fatal assertion leaves only this helper, but that is enough to keep the loop from asking for
  // points the series does not have.
  ASSERT_EQ(s.getSize(), size);
  for (int i = 0; i < size; i++) {
    SCOPED_TRACE(testing::Message() << "point " << i);
    matrix want = f(i);
    EXPECT_EQ(s.getRows(), want.getRows());
    EXPECT_EQ(s.getCols(), want.getCols());
    expectEqual(s.get(i), want);
  }
}


// A chain of named vectors as a dataset links them.
struct chain {
  // The vectors are linked by raw pointers, so each lives in its own heap block: growing the list
  // moves the owning pointers but not the vectors they point to.
  std::vector<std::unique_ptr<tevo::vector>> vs;
  void add(const char* name, std::initializer_list<cplx> zs) {
    vs.emplace_back(new tevo::vector(values(zs, name)));
    // The new vector is already in the list, so its predecessor sits at size - 2, which exists
    // only from the second vector on.
    if (vs.size() > 1) vs[vs.size() - 2]->setNext(vs.back().get());
  }
  tevo::vector* first() { return vs.empty() ? nullptr : vs.front().get(); }
};

} // namespace

TEST(Matvec, ConstructionCopiesAndNames) {
  matvec empty;
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_EQ(empty.getRows(), 0);
  EXPECT_EQ(empty.getCols(), 0);
  EXPECT_EQ(empty.getName(), nullptr);

  matvec s(3, 2, 4);
  EXPECT_EQ(s.getSize(), 3);
  EXPECT_EQ(s.getRows(), 2);
  EXPECT_EQ(s.getCols(), 4);
  for (int i = 0; i < 3; i++) expectEqual(s.get(i), matrix(2, 4));

  // The series keeps its own copy of the name, so changing the caller's buffer afterwards has no
  // effect.
  char name[] = "S";
  s.setName(name);
  name[0] = 'X';
  EXPECT_STREQ(s.getName(), "S");
  // Here the argument is the string the series already holds, so it has to be copied before the
  // old one is released.
  s.setName(s.getName());
  EXPECT_STREQ(s.getName(), "S");
  matrix m(2, 4);
  m(1, 3) = cplx(1, 2);
  s.set(m, 1);

  matvec copy(s);
  matvec assigned;
  assigned = s;
  for (matvec* x : {&copy, &assigned}) {
    EXPECT_STREQ(x->getName(), "S");
    // Equal text at a different address: each series owns its name, as it owns its matrices.
    EXPECT_NE(x->getName(), s.getName());
    expectEqual(x->get(1), m);
  }
  // Zeroing point 1 of the copy must leave the 1+2i stored in the original.
  copy.set(matrix(2, 4), 1);
  expectEqual(s.get(1), m);
  // A null name removes the current one, and the series is then unnamed like a new one.
  s.setName(nullptr);
  EXPECT_EQ(s.getName(), nullptr);
  EXPECT_EQ(matvec(0, 2, 2).getSize(), 0);
}

TEST(Matvec, CreateMatrixString) {
  // Indices go in counted from 0 and are written counted from 1, so (0,1) becomes [1,2].
  EXPECT_STREQ(matvec::createMatrixString("S", 0, 1), "S[1,2]");
  EXPECT_STREQ(matvec::createMatrixString('Y', 1, 0), "Y[2,1]");
  EXPECT_STREQ(matvec::createMatrixString("noise", 9, 10), "noise[10,11]");
  // Each form has its own buffer.
  const char* named = matvec::createMatrixString("Z", 2, 2);
  // A call of the single-character form must not overwrite the text that the string form has just
  // returned.
  matvec::createMatrixString('A', 0, 0);
  EXPECT_STREQ(named, "Z[3,3]");
  // A name too long for 255 characters is cut so that the indices stay.
  std::string longName(300, 'n');
  // The text is taken into a std::string at once, since a later call of the same form may reuse
  // the buffer. The indices [12,1] take 6 characters, which leaves 249 for the name.
  std::string text = matvec::createMatrixString(longName.c_str(), 11, 0);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text, std::string(255 - 6, 'n') + "[12,1]");
  // 249 + 6 = 255 is the longest text that fits, so nothing is cut here.
  std::string fits(249, 'f');
  EXPECT_EQ(matvec::createMatrixString(fits.c_str(), 11, 0), fits + "[12,1]");
  // Adding 1 to INT_MAX must happen in a wider type than int to print 2147483648; the index -1
  // prints as 0.
  EXPECT_STREQ(matvec::createMatrixString('S', INT_MAX, -1), "S[2147483648,0]");
}

TEST(Matvec, IsMatrixVector) {
  // Indices are read counted from 1 and returned counted from 0. They are stored as they are
  // parsed, even if the text is refused later: S[1] sets the row to 0 and leaves the column at -7.
  // Text that is no number reads as 0 and gives -1. Values beyond int are clamped: the upper one
  // becomes INT_MAX - 1, while the lower stays at INT_MIN, where subtracting 1 would overflow.
  struct {
    const char* text;
    const char* series;  // null: not an element name
    int r, c;            // as written (-7 when left unchanged)
  } cases[] = {
      {"S[2,1]", "S", 1, 0},          {"Sx[10,3]", "Sx", 9, 2},     {"[1,1]", nullptr, 0, 0},
      {"S[1,1]x", nullptr, 0, 0},      {"S[1]", nullptr, 0, -7},     {"S", nullptr, -7, -7},
      {"S[a,b]", "S", -1, -1},         {"S[1,2]]", nullptr, 0, 1},   {"S[ 3,+4]", "S", 2, 3},
      {"S[99999999999,1]", "S", INT_MAX - 1, 0}, {"S[-99999999999,1]", "S", INT_MIN, 0},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.text);
    // -7 is a marker no case produces by parsing, so it shows which index was left alone.
    int r = -7, c = -7;
    char* series = matvec::isMatrixVector(k.text, r, c);
    if (k.series) {
      ASSERT_NE(series, nullptr);
      EXPECT_STREQ(series, k.series);
    } else {
      EXPECT_EQ(series, nullptr);
    }
    EXPECT_EQ(r, k.r);
    EXPECT_EQ(c, k.c);
    // The name comes back as a C allocation that the caller owns and must release with free; for a
    // refused text the pointer is null and free does nothing.
    std::free(series);
  }
  int r = -7, c = -7;
  EXPECT_EQ(matvec::isMatrixVector(nullptr, r, c), nullptr);
}

TEST(Matvec, ElementVectors) {
  matvec s = series(4, 2, 3, 1);
  // An element vector takes its name from the series, so an unnamed series gives an empty string
  // rather than a text with bare indices.
  tevo::vector unnamed = s.get(0, 1);
  EXPECT_STREQ(unnamed.getName(), "");
  s.setName("S");
  tevo::vector v = s.get(0, 1);
  EXPECT_STREQ(v.getName(), "S[1,2]");
  ASSERT_EQ(v.getSize(), 4);
  // Element (0,1) is followed through all four points: entry i of the vector comes from matrix i.
  for (int i = 0; i < 4; i++) EXPECT_TRUE(same(v.get(i), s.get(i)(0, 1)));

  tevo::vector w = values({1, 2, 3, cplx(0, 4)});
  // With a vector and two indices, set writes one element across all points; with a matrix and one
  // index it replaces one point.
  s.set(w, 1, 2);
  for (int i = 0; i < 4; i++) EXPECT_TRUE(same(s.get(i)(1, 2), w.get(i)));

  log_capture log;
  matvec before = s;
  // Four writes that break a requirement: two values for four points, row 2 of a two-row series, a
  // 3x3 matrix for 2x3, and point 4 where the last is 3. None may change the series.
  s.set(values({1, 2}), 0, 0);
  s.set(w, 2, 0);
  s.set(matrix(3, 3), 0);
  s.set(matrix(2, 3), 4);
  // Failed reads still return something usable: an empty vector for a column out of range, and a
  // zero matrix in the shape of the series for a point out of range.
  EXPECT_EQ(s.get(0, 3).getSize(), 0);
  expectEqual(s.get(-1), matrix(2, 3));
  for (int i = 0; i < 4; i++) expectEqual(s.get(i), before.get(i));
  const char* setVector = "v.getSize () == size && r >= 0 && r < rows && c >= 0 && c < cols";
  const char* setMatrix = "m.getRows () == rows && m.getCols () == cols && idx >= 0 && idx < size";
  EXPECT_EQ(log.error(), failed("set", setVector) + failed("set", setVector) + failed("set", setMatrix) +
                             failed("set", setMatrix) + failed("get", "r >= 0 && r < rows && c >= 0 && c < cols") +
                             failed("get", "idx >= 0 && idx < size"));
}

TEST(Matvec, GatheringFromDataVectors) {
  chain l;
  l.add("frequency", {1, 2, 3});
  l.add("S[1,1]", {1, 2, 3});
  l.add("S2[1,2]", {7, 7, 7});      // another series
  l.add("Sx[2,1]", {8, 8, 8});      // another series sharing the first letter
  l.add("S[2,2]", {4, 5, 6});
  l.add("S[0,1]", {9, 9, 9});       // no row 0
  int rows, cols, size;
  // The rows and columns returned are the highest indices counted from 0, not counts, so a 2x2
  // series gives 1 and 1; the size is the number of points. S[0,1] reads as row -1 and is not
  // counted.
  matvec::getMatrixVectorSize(l.first(), "S", rows, cols, size);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(cols, 1);
  EXPECT_EQ(size, 3);

  // The caller owns the series returned, so it goes straight into a unique_ptr.
  std::unique_ptr<matvec> s(matvec::getMatrixVector(l.first(), "S"));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->getName(), "S");
  // Only positions (0,0) and (1,1) have a vector; the other two elements stay 0 at every point.
  expectPoints(*s, 3, [](int i) {
    matrix m(2);
    m(0, 0) = 1.0 + i;
    m(1, 1) = 4.0 + i;
    return m;
  });

  // A later vector at the same position wins; a shorter one is left out.
  l.add("S[1,1]", {-1, -2, -3});
  // This vector has 2 values where the series has 3 points, so element (0,1) keeps its zeros.
  l.add("S[1,2]", {5, 5});
  s.reset(matvec::getMatrixVector(l.first(), "S"));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(same(s->get(2)(0, 0), -3.0));
  EXPECT_EQ(s->getCols(), 2);
  EXPECT_TRUE(same(s->get(0)(0, 1), 0.0));

  EXPECT_EQ(matvec::getMatrixVector(l.first(), "Y"), nullptr);
  EXPECT_EQ(matvec::getMatrixVector(nullptr, "S"), nullptr);
  matvec::getMatrixVectorSize(l.first(), "Y", rows, cols, size);
  // With no matching vector the three results are -1, which tells a missing series from a 1x1 one,
  // whose highest indices are 0.
  EXPECT_EQ(rows, -1);
  EXPECT_EQ(cols, -1);
  EXPECT_EQ(size, -1);
}

TEST(Matvec, GatheringRefusesWhatCannotFormASeries) {
  // S[0,1] and S[1,0] each have an index below the first, so no element remains. 100000 * 100000
  // is 10^10 elements per point, more than an int can count. The last name is clamped to INT_MAX -
  // 1 when read, which again asks for far too many.
  struct {
    const char* name;
    std::vector<const char*> vectors;
    std::vector<int> lengths;
  } cases[] = {
      {"only row 0", {"S[0,1]"}, {3}},
      {"only column 0", {"S[1,0]"}, {3}},
      {"all empty", {"S[1,1]", "S[2,2]"}, {0, 0}},
      {"too large", {"S[1,1]", "S[100000,100000]"}, {2, 2}},
      {"beyond int", {"S[99999999999,99999999999]"}, {1}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::unique_ptr<tevo::vector>> vs;
    for (size_t i = 0; i < k.vectors.size(); i++) {
      vs.emplace_back(new tevo::vector(k.vectors[i], k.lengths[i]));
      // The vectors are linked in table order, and the list that owns them outlives the gathering
      // call.
      if (i > 0) vs[i - 1]->setNext(vs[i].get());
    }
    EXPECT_EQ(matvec::getMatrixVector(vs[0].get(), "S"), nullptr);
  }
}

TEST(Matvec, PointByPointArithmetic) {
  const matvec a = series(3, 2, 2, 10), b = series(3, 2, 2, 11);
  std::mt19937 gen(12);
  const matrix m = random(2, 2, gen);
  // A vector operand gives one scalar per point, so its length must equal the number of points,
  // here 3.
  const tevo::vector v = values({cplx(1, 2), -0.5, cplx(0, 3)});
  const cplx z(0.5, -1.5);
  const double d = 2.5;
  struct {
    const char* name;
    matvec got;
    // The expected matrix is worked out again from single points. The lambdas refer to the
    // operands by reference, which holds because the table is used only inside this test.
    std::function<matrix(int)> point;
  } cases[] = {
      {"a + b", a + b, [&](int i) { return a.get(i) + b.get(i); }},
      {"a - b", a - b, [&](int i) { return a.get(i) - b.get(i); }},
      {"a * b", a * b, [&](int i) { return a.get(i) * b.get(i); }},
      {"sqr", tevo::sqr(a), [&](int i) { return a.get(i) * a.get(i); }},
      {"a + m", a + m, [&](int i) { return a.get(i) + m; }},
      {"m + a", m + a, [&](int i) { return a.get(i) + m; }},
      {"a - m", a - m, [&](int i) { return a.get(i) - m; }},
      {"m - a", m - a, [&](int i) { return -a.get(i) + m; }},
      {"a * m", a * m, [&](int i) { return a.get(i) * m; }},
      {"m * a", m * a, [&](int i) { return m * a.get(i); }},
      {"a + v", a + v, [&](int i) { return a.get(i) + v.get(i); }},
      {"v + a", v + a, [&](int i) { return a.get(i) + v.get(i); }},
      {"a - v", a - v, [&](int i) { return a.get(i) - v.get(i); }},
      {"v - a", v - a, [&](int i) { return -a.get(i) + v.get(i); }},
      {"a * v", a * v, [&](int i) { return a.get(i) * v.get(i); }},
      {"v * a", v * a, [&](int i) { return a.get(i) * v.get(i); }},
      {"a / v", a / v, [&](int i) { return a.get(i) / v.get(i); }},
      {"a + z", a + z, [&](int i) { return a.get(i) + z; }},
      {"z + a", z + a, [&](int i) { return z + a.get(i); }},
      {"a + d", a + d, [&](int i) { return a.get(i) + d; }},
      {"d + a", d + a, [&](int i) { return d + a.get(i); }},
      {"a - z", a - z, [&](int i) { return a.get(i) - z; }},
      {"z - a", z - a, [&](int i) { return z - a.get(i); }},
      {"a - d", a - d, [&](int i) { return a.get(i) - d; }},
      {"d - a", d - a, [&](int i) { return d - a.get(i); }},
      {"a * z", a * z, [&](int i) { return a.get(i) * z; }},
      {"z * a", z * a, [&](int i) { return z * a.get(i); }},
      {"a * d", a * d, [&](int i) { return a.get(i) * d; }},
      {"d * a", d * a, [&](int i) { return d * a.get(i); }},
      {"a / z", a / z, [&](int i) { return a.get(i) / z; }},
      {"a / d", a / d, [&](int i) { return a.get(i) / d; }},
      {"-a", -a, [&](int i) { return -a.get(i); }},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The operands have no names here, and the result must not acquire one.
    EXPECT_EQ(k.got.getName(), nullptr);
    expectPoints(k.got, 3, k.point);
  }
  // The matrix multiplies from the left, and the shapes follow the product.
  const matvec wide = series(2, 2, 3, 13);
  matrix row(1, 2);
  row(0, 0) = cplx(1, 1);
  row(0, 1) = -2.0;
  // 1x2 times 2x3 gives 1x3 at each point, while the reversed order would not fit at all.
  expectPoints(row * wide, 2, [&](int i) { return row * wide.get(i); });
}

TEST(Matvec, CompoundAssignmentKeepsName) {
  matvec a = series(2, 2, 2, 20);
  const matvec b = series(2, 2, 2, 21);
  // The starting values are kept apart, because the next steps change a in place.
  const matvec before = a;
  a.setName("S");
  matvec r = (a += b);
  EXPECT_STREQ(r.getName(), "S");
  expectPoints(a, 2, [&](int i) { return before.get(i) + b.get(i); });
  expectPoints(r, 2, [&](int i) { return a.get(i); });
  a -= b;
  // Adding and then subtracting b can round random values, so the expected result repeats both
  // steps instead of using the starting matrix.
  expectPoints(a, 2, [&](int i) { return before.get(i) + b.get(i) - b.get(i); });
}

TEST(Matvec, Functions) {
  const matvec a = series(3, 2, 2, 30);
  const matvec wide = series(2, 2, 3, 31);
  struct {
    const char* name;
    matvec got;
    std::function<matrix(int)> point;
    // The number of points differs between rows: a has three, the 2x3 series only two.
    int size;
  } cases[] = {
      {"inverse", tevo::inverse(a), [&](int i) { return tevo::inverse(a.get(i)); }, 3},
      {"pow 3", tevo::pow(a, 3), [&](int i) { return tevo::pow(a.get(i), 3); }, 3},
      {"pow -2", tevo::pow(a, -2), [&](int i) { return tevo::pow(a.get(i), -2); }, 3},
      {"pow 0 wide", tevo::pow(wide, 0), [&](int) { return tevo::eye(2, 3); }, 2},
      {"conj", tevo::conj(a), [&](int i) { return tevo::conj(a.get(i)); }, 3},
      {"abs", tevo::abs(a), [&](int i) { return tevo::abs(a.get(i)); }, 3},
      {"dB", tevo::dB(a), [&](int i) { return tevo::dB(a.get(i)); }, 3},
      {"arg", tevo::arg(a), [&](int i) { return tevo::arg(a.get(i)); }, 3},
      {"real", tevo::real(a), [&](int i) { return tevo::real(a.get(i)); }, 3},
      {"imag", tevo::imag(a), [&](int i) { return tevo::imag(a.get(i)); }, 3},
      {"rad2deg", tevo::rad2deg(a), [&](int i) { return tevo::rad2deg(a.get(i)); }, 3},
      {"deg2rad", tevo::deg2rad(a), [&](int i) { return tevo::deg2rad(a.get(i)); }, 3},
      {"transpose", tevo::transpose(wide), [&](int i) { return tevo::transpose(wide.get(i)); }, 2},
      {"adjoint", tevo::adjoint(wide), [&](int i) { return tevo::adjoint(wide.get(i)); }, 2},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.got.getName(), nullptr);
    expectPoints(k.got, k.size, k.point);
  }
  EXPECT_EQ(tevo::adjoint(wide).getRows(), 3);
  EXPECT_EQ(tevo::transpose(wide).getCols(), 2);

  // The determinant reduces each matrix to one number, so the result is a vector with one entry
  // per point.
  tevo::vector d = tevo::det(a);
  ASSERT_EQ(d.getSize(), 3);
  EXPECT_STREQ(d.getName(), "");
  for (int i = 0; i < 3; i++) EXPECT_TRUE(same(d.get(i), tevo::det(a.get(i))));

  // Exponents per point: the real part truncated toward zero.
  const matvec two = series(2, 2, 2, 32);
  // 2.7+5i counts as 2 and -1.5 as -1. Rounding to nearest would make the first 3, and rounding
  // down would make the second -2.
  expectPoints(tevo::pow(two, values({cplx(2.7, 5), -1.5})), 2,
               [&](int i) { return i == 0 ? two.get(0) * two.get(0) : tevo::inverse(two.get(1)); });
  // NaN counts as 0; a huge exponent as INT_MAX, computed by squaring.
  matvec diag(2, 2, 2);
  // INT_MAX is odd, so at the second point 0.5 underflows to 0 and -1 stays -1, which is the
  // matrix in tail. Converting NaN or 1e300 straight to int is undefined in C++, so both have to
  // be caught before the conversion.
  matrix m(2);
  m(0, 0) = 0.5;
  m(1, 1) = -1.0;
  diag.set(m, 0);
  diag.set(m, 1);
  matrix tail(2);
  tail(1, 1) = -1.0;
  expectPoints(tevo::pow(diag, values({std::nan(""), 1e300})), 2,
               [&](int i) { return i == 0 ? tevo::eye(2) : tail; });
}

TEST(Matvec, EmptySeries) {
  // A series without points still has a shape, here 2x2, so the shape requirements hold and the
  // operations run zero times. The default vector is empty as well and matches its length.
  const matvec e(0, 2, 2);
  const tevo::vector none;
  for (const matvec& r : {e + e, e * e, e + 1.0, tevo::inverse(e), tevo::stoz(e, cplx(50, 0)),
                          tevo::twoport(e, 'S', 'Y'), e * none, tevo::pow(e, none)})
    EXPECT_EQ(r.getSize(), 0);
  EXPECT_EQ(tevo::det(e).getSize(), 0);
  EXPECT_EQ(tevo::rollet(e).getSize(), 0);
}

TEST(Matvec, NetworkConversionsPointByPoint) {
  const matvec s = series(3, 2, 2, 40);
  // Unlike the vectors in the arithmetic test, these hold one impedance per port and not per
  // point: two entries serve a series of three 2x2 matrices.
  const tevo::vector zref = values({50, cplx(75, 10)}), z0 = values({cplx(60, -5), 25});
  const cplx r(50, 0);
  using tevo::stos;
  struct {
    const char* name;
    matvec got;
    std::function<matrix(int)> point;
  } cases[] = {
      {"stos", stos(s, zref, z0), [&](int i) { return stos(s.get(i), zref, z0); }},
      {"stos complex", stos(s, cplx(50, 1), cplx(75, 0)), [&](int i) { return stos(s.get(i), cplx(50, 1), cplx(75, 0)); }},
      {"stos double", stos(s, 50.0, 75.0), [&](int i) { return stos(s.get(i), 50.0, 75.0); }},
      {"stos vector complex", stos(s, zref, r), [&](int i) { return stos(s.get(i), zref, r); }},
      {"stos complex vector", stos(s, r, z0), [&](int i) { return stos(s.get(i), r, z0); }},
      {"stoy", tevo::stoy(s, z0), [&](int i) { return tevo::stoy(s.get(i), z0); }},
      {"stoy complex", tevo::stoy(s, r), [&](int i) { return tevo::stoy(s.get(i), r); }},
      {"ytos", tevo::ytos(s, z0), [&](int i) { return tevo::ytos(s.get(i), z0); }},
      {"ytos complex", tevo::ytos(s, r), [&](int i) { return tevo::ytos(s.get(i), r); }},
      {"stoz", tevo::stoz(s, z0), [&](int i) { return tevo::stoz(s.get(i), z0); }},
      {"stoz complex", tevo::stoz(s, r), [&](int i) { return tevo::stoz(s.get(i), r); }},
      {"ztos", tevo::ztos(s, z0), [&](int i) { return tevo::ztos(s.get(i), z0); }},
      {"ztos complex", tevo::ztos(s, r), [&](int i) { return tevo::ztos(s.get(i), r); }},
      {"ztoy", tevo::ztoy(s), [&](int i) { return tevo::ztoy(s.get(i)); }},
      {"ytoz", tevo::ytoz(s), [&](int i) { return tevo::ytoz(s.get(i)); }},
      {"twoport", tevo::twoport(s, 'S', 'H'), [&](int i) { return tevo::twoport(s.get(i), 'S', 'H'); }},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    expectPoints(k.got, 3, k.point);
  }
  tevo::vector k = tevo::rollet(s), b = tevo::b1(s);
  ASSERT_EQ(k.getSize(), 3);
  ASSERT_EQ(b.getSize(), 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_TRUE(same(k.get(i), tevo::rollet(s.get(i))));
    EXPECT_TRUE(same(b.get(i), tevo::b1(s.get(i))));
  }
  // Larger matrices: identical letters and the N-port pairs keep the shape, formula pairs give 2x2.
  const matvec big = series(2, 3, 3, 41);
  // No impedance is passed to twoport, and the result equals a conversion with 50 as the
  // reference.
  expectPoints(tevo::twoport(big, 'Y', 'S'), 2, [&](int i) { return tevo::ytos(big.get(i), r); });
  expectPoints(tevo::twoport(big, 'Z', 'Z'), 2, [&](int i) { return big.get(i); });
  expectPoints(tevo::twoport(big, 'Y', 'H'), 2, [&](int i) { return tevo::twoport(big.get(i), 'Y', 'H'); });
  // From a 3x3 series the Y to H conversion keeps only a 2x2 result, so the shape of the series
  // changes.
  EXPECT_EQ(tevo::twoport(big, 'Y', 'H').getRows(), 2);
}

TEST(Matvec, BrokenRequirementsAreReported) {
  const matvec a = series(3, 2, 2, 50), c = series(2, 2, 2, 51), wide = series(3, 2, 3, 52);
  // The operations run while the table below is being built, so the capture must exist before it.
  // Braced initializers are evaluated in order, which makes the messages follow the rows.
  log_capture log;
  struct {
    const char* name;
    matvec got;
    // A failed operation still gives all three points, filled with zeros in the shape the result
    // would have had: a 2x2 series times a 3x3 matrix gives 2x3, and a 1x3 matrix times a 2x2
    // series gives 1x2.
    int rows, cols;
  } cases[] = {
      {"a + c", a + c, 2, 2},
      {"wide * a", wide * a, 2, 2},
      {"a + matrix", a + matrix(3), 2, 2},
      {"a * matrix", a * matrix(3), 2, 3},
      {"matrix * a", matrix(1, 3) * a, 1, 2},
      {"a + vector", a + values({1, 2}), 2, 2},
      {"pow vector", tevo::pow(a, values({1})), 2, 2},
      {"inverse", tevo::inverse(wide), 2, 3},
      {"stoz", tevo::stoz(a, values({50, 50, 50})), 2, 2},
      {"twoport", tevo::twoport(series(3, 1, 2, 53), 'S', 'Z'), 2, 2},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    expectPoints(k.got, 3, [&](int) { return matrix(k.rows, k.cols); });
  }
  matvec in = a;
  in += c;
  // As with single matrices, a failed compound assignment keeps the left side as it was.
  expectPoints(in, 3, [&](int i) { return a.get(i); });
  // The result keeps one entry per point, each 0, and not an empty vector.
  tevo::vector d = tevo::det(wide);
  EXPECT_EQ(d.getSize(), 3);
  EXPECT_TRUE(same(d.get(0), 0.0));
  const char* shape = "a.getRows () == b.getRows () && a.getCols () == b.getCols ()";
  // One message per failed operation: the sizes are checked for the series as a whole, so three
  // points do not repeat the text.
  EXPECT_EQ(log.error(),
            failed("operator+", "a.getRows () == b.getRows () && a.getCols () == b.getCols () && a.getSize () == b.getSize ()") +
                failed("operator*", "a.getCols () == b.getRows () && a.getSize () == b.getSize ()") +
                failed("operator+", shape) + failed("operator*", "a.getCols () == b.getRows ()") +
                failed("operator*", "a.getCols () == b.getRows ()") +
                failed("operator+", "a.getSize () == b.getSize ()") + failed("pow", "a.getSize () == v.getSize ()") +
                failed("inverse", "a.getRows () == a.getCols ()") +
                failed("stoz", "s.getCols () == s.getRows () && s.getCols () == z0.getSize ()") +
                failed("twoport", "m.getCols () >= 2 && m.getRows () >= 2") +
                failed("operator+=", "a.getRows () == rows && a.getCols () == cols && a.getSize () == size") +
                failed("det", "a.getRows () == a.getCols ()"));
}
