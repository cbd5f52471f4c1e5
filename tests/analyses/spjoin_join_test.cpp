// The S-parameter joins and their noise counterparts: closed forms of resistor and line
// networks, the reference reduction of arbitrary networks (spjoin_support.h), the noise of
// passive networks, the terminals of the result and the zero denominators.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/circuit.h"
#include "components/internal/ashort.h"
#include "components/internal/cross.h"
#include "components/internal/ground.h"
#include "components/internal/open.h"
#include "spjoin_support.h"
#include "analyses/spsolver.h"

namespace {

using namespace spjoin_test;
using tevo::circuit;
using ptr = std::unique_ptr<circuit>;

// Two blocks, or one when b is empty, each terminal on its own node; the join connects terminal
// p of a (t1) to terminal q of b (t2), or terminals p and q of a.
struct join_case {
  const char* what;
  matrix a, b;
  int p, q;
  bool swap;  // t1 on b's terminal (connected joins only)
};

struct joined {
  ptr a, b, r;
};

joined runJoin(tevo::spsolver& sp, const join_case& jc, const matrix& na = matrix(),
               const matrix& nb = matrix(), bool withNoise = false) {
  joined j;
  std::vector<std::string> an, bn;
  for (int i = 0; i < jc.a.getRows(); i++) an.push_back("a" + std::to_string(i));
  for (int i = 0; i < jc.b.getRows(); i++) bn.push_back("b" + std::to_string(i));
  j.a.reset(block(an, jc.a, na));
  if (jc.b.getRows() == 0) {
    tevo::node* t1 = j.a->getNode(jc.p);
    tevo::node* t2 = j.a->getNode(jc.q);
    j.r.reset(sp.interconnectJoin(t1, t2));
    if (withNoise) {
      j.r->initNoiseSP();
      sp.noiseInterconnect(j.r.get(), t1, t2);
    }
    return j;
  }
  j.b.reset(block(bn, jc.b, nb));
  tevo::node* t1 = j.a->getNode(jc.p);
  tevo::node* t2 = j.b->getNode(jc.q);
  if (jc.swap) std::swap(t1, t2);
  j.r.reset(sp.connectedJoin(t1, t2));
  if (withNoise) {
    j.r->initNoiseSP();
    sp.noiseConnect(j.r.get(), t1, t2);
  }
  return j;
}

// The reference of a join case on the combined terminal numbering (a's, then b's), with the
// remaining terminals brought into the order of the result (t1's circuit first).
reference caseReference(const join_case& jc, const matrix& na, const matrix& nb) {
  const int sa = jc.a.getRows(), sb = jc.b.getRows();
  if (sb == 0) return joinReference(jc.a, na, jc.p, jc.q);
  reference ref = joinReference(blockDiagonal(jc.a, jc.b), blockDiagonal(na, nb), jc.p, sa + jc.q);
  if (!jc.swap) return ref;
  // The reference lists a's remaining terminals first; the swapped result lists b's first.
  const int ra = sa - 1, rb = sb - 1, n = ra + rb;
  std::vector<int> order;
  for (int i = 0; i < rb; i++) order.push_back(ra + i);
  for (int i = 0; i < ra; i++) order.push_back(i);
  reference out{matrix(n), matrix(n)};
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) {
      out.s(r, c) = ref.s(order[r], order[c]);
      out.n(r, c) = ref.n(order[r], order[c]);
    }
  return out;
}

struct closed_case {
  join_case jc;
  matrix expected;  // in the result's terminal order
};

std::vector<closed_case> closedFormCases() {
  const double r1 = 30, r2 = 120;
  // Series r1 followed by a shunt r2 across the line: chain matrix (1 + r1/r2, r1; 1/r2, 1).
  const double A = 1 + r1 / r2, B = r1, C = 1 / r2, D = 1;
  const double den = A + B / z0 + C * z0 + D;
  const matrix lsection = fromRows({{(A + B / z0 - C * z0 - D) / den, 2 / den},
                                    {2 / den, (-A + B / z0 - C * z0 + D) / den}});
  const matrix lflipped = fromRows({{lsection(1, 1), lsection(1, 0)},
                                    {lsection(0, 1), lsection(0, 0)}});
  const complex a = std::polar(0.5, 0.3), b = std::polar(0.8, -1.1);
  const matrix line_a = fromRows({{0, a}, {a, 0}}), line_b = fromRows({{0, b}, {b, 0}});
  const matrix cascade = fromRows({{0, a * b}, {a * b, 0}});
  const matrix lines = blockDiagonal(line_a, line_b);
  const matrix resistors = blockDiagonal(seriesR(r1), seriesR(r2));
  return {
      {{"two matched lines in cascade", line_a, line_b, 1, 0, false}, cascade},
      {{"series R into a shunt R to ground", seriesR(r1), shuntR(r2), 1, 0, false},
       shuntR(r1 + r2)},
      {{"series R into a shunt R across a line", seriesR(r1), shuntR2(r2), 1, 0, false},
       lsection},
      {{"the same with t1 on the shunt R", seriesR(r1), shuntR2(r2), 1, 0, true}, lflipped},
      {{"loop joining two lines of one circuit", lines, matrix(), 1, 2, false}, cascade},
      {{"loop joining two resistors of one circuit", resistors, matrix(), 1, 2, false},
       seriesR(r1 + r2)},
      {{"loop joining them the other way round", resistors, matrix(), 2, 1, false},
       seriesR(r1 + r2)},
  };
}

TEST(SpJoin, JoinsGiveTheClosedFormsOfSimpleNetworks) {
  tevo::spsolver sp;
  for (const closed_case& c : closedFormCases()) {
    joined j = runJoin(sp, c.jc);
    expectS(c.expected, *j.r, c.jc.what);
  }
}

TEST(SpJoin, JoinsMatchTheReferenceReductionOfArbitraryNetworks) {
  tevo::spsolver sp;
  const matrix a4 = randomMatrix(4, 1), a3 = randomMatrix(3, 2), b2 = randomMatrix(2, 3);
  const join_case cases[] = {
      {"loop at terminals 0 and 2 of a 4-port", a4, matrix(), 0, 2, false},
      {"loop at terminals 3 and 1 of a 4-port", a4, matrix(), 3, 1, false},
      {"loop at the last two terminals of a 3-port", a3, matrix(), 1, 2, false},
      {"3-port terminal 1 to 2-port terminal 0", a3, b2, 1, 0, false},
      {"the same join with t1 on the 2-port", a3, b2, 1, 0, true},
      {"4-port terminal 3 to 3-port terminal 2", a4, a3, 3, 2, false},
  };
  for (const join_case& jc : cases) {
    joined j = runJoin(sp, jc);
    expectS(caseReference(jc, matrix(), matrix()).s, *j.r, jc.what);
  }
}

// The result is a plain, unnamed circuit outside any net, its terminals on the names of the
// terminals they stand for; the joined circuits are left as they were.
TEST(SpJoin, ResultTerminalsCarryTheNamesOfTheTerminalsTheyStandFor) {
  tevo::spsolver sp;
  const matrix a4 = randomMatrix(4, 4), b3 = randomMatrix(3, 5);
  struct {
    join_case jc;
    std::vector<std::string> names;
  } cases[] = {
      {{"loop", a4, matrix(), 2, 0, false}, {"a1", "a3"}},
      {{"connected", a4, b3, 1, 2, false}, {"a0", "a2", "a3", "b0", "b1"}},
      {{"connected, t1 on b", a4, b3, 1, 2, true}, {"b0", "b1", "a0", "a2", "a3"}},
  };
  for (const auto& c : cases) {
    joined j = runJoin(sp, c.jc);
    EXPECT_EQ(tevo::kind::unknown, j.r->getType()) << c.jc.what;
    EXPECT_STREQ("", j.r->getName()) << c.jc.what;
    EXPECT_EQ(nullptr, j.r->getNet()) << c.jc.what;
    ASSERT_EQ((int)c.names.size(), j.r->getSize()) << c.jc.what;
    for (int i = 0; i < j.r->getSize(); i++) {
      EXPECT_EQ(c.names[i], j.r->getNode(i)->getName()) << c.jc.what << " terminal " << i;
      EXPECT_EQ(j.r.get(), j.r->getNode(i)->getCircuit()) << c.jc.what;
      EXPECT_EQ(i, j.r->getNode(i)->getPort()) << c.jc.what;
      EXPECT_EQ(0, j.r->getNode(i)->getInternal()) << c.jc.what;
    }
    expectS(c.jc.a, *j.a, std::string(c.jc.what) + " circuit a");
    if (j.b) expectS(c.jc.b, *j.b, std::string(c.jc.what) + " circuit b");
  }
}

// The internal terminations on a through connection, and circuits without terminals left.
TEST(SpJoin, TerminationsAndEmptyResults) {
  tevo::spsolver sp;
  struct {
    const char* what;
    circuit* end;  // joined to terminal 1 of a through connection
    complex s;
  } ends[] = {
      {"open", new tevo::open(), 1.0},
      {"ground", new tevo::ground(), -1.0},
  };
  for (const auto& e : ends) {
    ptr thru(new tevo::ashort()), end(e.end);
    thru->setNode(0, "in");
    thru->setNode(1, "mid");
    end->setNode(0, "mid");
    thru->initSP();
    end->initSP();
    ptr r(sp.connectedJoin(thru->getNode(1), end->getNode(0)));
    ASSERT_EQ(1, r->getSize()) << e.what;
    EXPECT_EQ(e.s, r->getS(0, 0)) << e.what;
    EXPECT_STREQ("in", r->getNode(0)->getName()) << e.what;
  }

  // Two opens meet with a zero denominator; a resistor shorted on itself closes its own loop.
  ptr o1(new tevo::open()), o2(new tevo::open());
  o1->setNode(0, "x");
  o2->setNode(0, "x");
  o1->initSP();
  o2->initSP();
  ptr r(sp.connectedJoin(o1->getNode(0), o2->getNode(0)));
  EXPECT_EQ(0, r->getSize());
  ptr shorted(block({"x", "x"}, seriesR(75)));
  r.reset(sp.interconnectJoin(shorted->getNode(0), shorted->getNode(1)));
  EXPECT_EQ(0, r->getSize());
}

// An exactly zero denominator is never divided by. A loop's waves are then undetermined and the
// result is that of the network without the circulating wave; two circuits get a tiny
// denominator instead, so the result stays finite, and very large where the join is nearly
// singular.
TEST(SpJoin, ZeroDenominatorsAreNotDividedBy) {
  tevo::spsolver sp;
  const double t = 0.999999999998765;

  // Two terminals of a cross, (1 - 1/2)(1 - 1/2) - 1/4 = 0: a junction joined to itself, which
  // leaves a junction of the two other terminals, a noiseless through connection.
  ptr x(new tevo::cross());
  for (int i = 0; i < 4; i++) x->setNode(i, "x" + std::to_string(i));
  x->initSP();
  x->initNoiseSP();
  ptr r(sp.interconnectJoin(x->getNode(0), x->getNode(1)));
  r->initNoiseSP();
  sp.noiseInterconnect(r.get(), x->getNode(0), x->getNode(1));
  ASSERT_EQ(2, r->getSize());
  for (int i = 0; i < 2; i++)
    for (int k = 0; k < 2; k++) {
      EXPECT_NEAR(0.0, std::abs(r->getS(i, k) - (i == k ? 0.0 : 1.0)), 1e-15) << i << "," << k;
      EXPECT_NEAR(0.0, std::abs(r->getN(i, k)), 1e-15) << i << "," << k;
    }

  // A full reflection into an open: D = 1 - t^2.
  ptr a(block({"a0", "a1"}, fromRows({{1.0, 0.5}, {0.5, 0.0}})));
  ptr o(new tevo::open());
  o->setNode(0, "a0");
  o->initSP();
  r.reset(sp.connectedJoin(a->getNode(0), o->getNode(0)));
  ASSERT_EQ(1, r->getSize());
  // The tolerance tells t^3 in the numerator from t^2 (a relative 1.2e-12).
  const double expected = t * t * t * 0.25 / (1 - t * t);
  EXPECT_NEAR(expected, r->getS(0, 0).real(), 1e-13 * expected);
  EXPECT_EQ(0.0, r->getS(0, 0).imag());
}

// Noise at one temperature of passive parts: C = T/T0 (I - S S^H) holds again after the join.
TEST(SpJoin, NoiseOfPassiveNetworksStaysThermal) {
  tevo::spsolver sp;
  const double temperatures[] = {0.0, 1.0, 1.75};
  std::vector<join_case> cases;
  for (const closed_case& c : closedFormCases()) cases.push_back(c.jc);
  const matrix a4 = randomMatrix(4, 6, 0.35), a3 = randomMatrix(3, 7, 0.35);
  cases.push_back({"lossy 4-port, loop", a4, matrix(), 0, 3, false});
  cases.push_back({"lossy 4-port to lossy 3-port", a4, a3, 2, 1, false});
  cases.push_back({"lossy 4-port to lossy 3-port, swapped", a4, a3, 2, 1, true});
  for (double T : temperatures) {
    for (const join_case& jc : cases) {
      const std::string what = std::string(jc.what) + " at T/T0 = " + std::to_string(T);
      matrix nb = jc.b.getRows() ? thermal(jc.b, T) : matrix();
      joined j = runJoin(sp, jc, thermal(jc.a, T), nb, true);
      matrix s = j.r->getMatrixS();
      expectN(thermal(s, T), *j.r, what);
    }
  }
}

// Arbitrary correlations, so that every cross term between the joined and the remaining waves
// counts; the result is K C K^H of the reference and exactly Hermitian.
TEST(SpJoin, NoiseMatchesTheReferenceCorrelation) {
  tevo::spsolver sp;
  const matrix a4 = randomMatrix(4, 8), a3 = randomMatrix(3, 9), b2 = randomMatrix(2, 10);
  const matrix c4 = randomCorrelation(4, 11), c3 = randomCorrelation(3, 12);
  const matrix c2 = randomCorrelation(2, 13);
  struct {
    join_case jc;
    matrix na, nb;
  } cases[] = {
      {{"loop at 1 and 3 of a 4-port", a4, matrix(), 1, 3, false}, c4, matrix()},
      {{"loop at 2 and 0 of a 3-port", a3, matrix(), 2, 0, false}, c3, matrix()},
      {{"4-port terminal 2 to 3-port terminal 0", a4, a3, 2, 0, false}, c4, c3},
      {{"the same, t1 on the 3-port", a4, a3, 2, 0, true}, c4, c3},
      {{"3-port terminal 0 to 2-port terminal 1", a3, b2, 0, 1, false}, c3, c2},
  };
  for (const auto& c : cases) {
    joined j = runJoin(sp, c.jc, c.na, c.nb, true);
    expectN(caseReference(c.jc, c.na, c.nb).n, *j.r, c.jc.what);
  }

  // Inputs that are not Hermitian still give a result whose lower half mirrors the upper one.
  const matrix skew = randomMatrix(4, 14), skew3 = randomMatrix(3, 15);
  const join_case uneven[] = {
      {"loop", a4, matrix(), 0, 1, false},
      {"connected", a4, a3, 3, 1, false},
  };
  for (const join_case& jc : uneven) {
    joined j = runJoin(sp, jc, skew, skew3, true);
    for (int r = 0; r < j.r->getSize(); r++)
      for (int k = 0; k < r; k++)
        EXPECT_EQ(std::conj(j.r->getN(k, r)), j.r->getN(r, k)) << jc.what;
  }
}

// A reflection-free, noiseless termination leaves the noise of the other circuit as it was.
TEST(SpJoin, MatchedNoiselessLoadKeepsTheNoiseOfTheOtherCircuit) {
  tevo::spsolver sp;
  const matrix a3 = randomMatrix(3, 16), c3 = randomCorrelation(3, 17);
  const join_case jc{"matched load on terminal 1", a3, fromRows({{0.0}}), 1, 0, false};
  joined j = runJoin(sp, jc, c3, fromRows({{0.0}}), true);
  const int keep[] = {0, 2};
  for (int r = 0; r < 2; r++)
    for (int k = 0; k < 2; k++) EXPECT_EQ(c3(keep[r], keep[k]), j.r->getN(r, k));
}

} // namespace
