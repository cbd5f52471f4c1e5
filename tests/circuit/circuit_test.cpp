// The circuit base class: construction, flags, nodes, matrix storage and accessors, whole-matrix
// transfer, copying and the S-parameter printout.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "capture.h"
#include "circuit/circuit.h"

namespace {

using tevo::circuit;
using complex = std::complex<double>;

// A two-terminal test component.
class testcircuit : public circuit {
public:
  // The source count is stored before a test calls initDC, because the source blocks are laid out
  // for the count that holds at that moment.
  explicit testcircuit(int n = 2, int vs = 0) : circuit(n) {
    type = tevo::kind::resistor;
    setVoltageSources(vs);
  }
  void setPolarity(int p) { polarity = p; }
};

TEST(Circuit, DefaultsOfAFreshCircuit) {
  circuit c;
  EXPECT_EQ(c.getSize(), 0);
  EXPECT_EQ(c.getType(), -1);
  EXPECT_EQ(c.getPort(), 0);
  EXPECT_EQ(c.getVoltageSource(), -1);
  EXPECT_EQ(c.getVoltageSources(), 0);
  EXPECT_EQ(c.getNoiseSources(), 0);
  EXPECT_EQ(c.getInserted(), -1);
  EXPECT_EQ(c.getNext(), nullptr);
  EXPECT_EQ(c.getPrev(), nullptr);
  EXPECT_EQ(c.getNet(), nullptr);
  EXPECT_EQ(c.getEnv(), nullptr);
  EXPECT_EQ(c.getDelta(), nullptr);
  EXPECT_EQ(c.getSubstrate(), nullptr);
  EXPECT_EQ(c.getSubcircuit(), "");
  // flags 6: linear, from the netlist, not enabled
  EXPECT_FALSE(c.isEnabled());
  EXPECT_FALSE(c.isNonLinear());
  EXPECT_TRUE(c.isOriginal());
  EXPECT_FALSE(c.isVSource() || c.isISource() || c.isInternalVoltageSource() ||
               c.isVariableSized() || c.isProbe() || c.hasHistory());
  EXPECT_EQ(testcircuit().getType(), tevo::kind::resistor);
  EXPECT_EQ(tevo::kind::ecvs, 145);
  EXPECT_EQ(tevo::kind::buffer, 98);
  EXPECT_EQ(circuit::z0, 50.0);
}

// Each setter changes its own flag only, whatever the others hold.
TEST(Circuit, EachFlagSetterChangesOnlyItsOwnFlag) {
  struct flag {
    const char* name;
    bool (circuit::*get)() const;
    void (circuit::*set)(bool);
  };
  const flag flags[] = {
      {"enabled", &circuit::isEnabled, &circuit::setEnabled},
      {"nonlinear", &circuit::isNonLinear, &circuit::setNonLinear},
      {"original", &circuit::isOriginal, &circuit::setOriginal},
      {"vsource", &circuit::isVSource, &circuit::setVSource},
      {"isource", &circuit::isISource, &circuit::setISource},
      {"internal vsource", &circuit::isInternalVoltageSource, &circuit::setInternalVoltageSource},
      {"variable sized", &circuit::isVariableSized, &circuit::setVariableSized},
      {"probe", &circuit::isProbe, &circuit::setProbe},
      {"history", &circuit::hasHistory, &circuit::setHistory},
  };
  // Both backgrounds are needed: with the others clear, a setter that sets too many flags shows,
  // and with the others set, one that clears too many does. In the second case the first write
  // repeats the value the flag already has.
  for (bool others : {false, true}) {
    for (const flag& f : flags) {
      SCOPED_TRACE(f.name);
      circuit c;
      for (const flag& g : flags) (c.*g.set)(others);
      for (bool on : {true, false}) {
        (c.*f.set)(on);
        EXPECT_EQ((c.*f.get)(), on);
        for (const flag& g : flags) {
          if (&g == &f) continue;
          EXPECT_EQ((c.*g.get)(), others) << g.name;
        }
      }
    }
  }
}

TEST(Circuit, NegativeCountsStopTheProcess) {
  // The second argument is matched against what the dying process writes to standard error, so the
  // text of the checked condition is part of the test. The statement runs in a child process,
  // which leaves the circuit below usable for the next setter.
  EXPECT_DEATH(circuit(-1), "s >= 0");
  circuit c(2);
  EXPECT_DEATH(c.setSize(-1), "s >= 0");
  EXPECT_DEATH(c.setVoltageSources(-1), "s >= 0");
  EXPECT_DEATH(c.setNoiseSources(-1), "s >= 0");
}

TEST(Circuit, SizeZeroHasNoArrays) {
  circuit c(0);
  // With no nodes the allocating calls have nothing to allocate and must still return normally;
  // print then logs an empty text, without even a line break.
  c.allocMatrixMNA();
  c.initSP();
  EXPECT_EQ(c.getMatrixS().getRows(), 0);
  EXPECT_EQ(c.getMatrixS().getCols(), 0);
  tevo_test::log_capture log;
  c.print();
  EXPECT_EQ(log.status(), "");
}

TEST(Circuit, NodesAndInternalNames) {
  testcircuit c(3);
  // The name has to be set before setInternalNode, which builds the node name from it: D1 and int
  // give _D1#int.
  c.setName("D1");
  c.setNode(0, "in");
  c.setNode(2, "out", 0);
  c.setInternalNode(1, "int");
  struct expect {
    int port;
    const char* name;
    int internal;
  };
  const expect nodes[] = {{0, "in", 0}, {1, "_D1#int", 1}, {2, "out", 0}};
  for (const expect& e : nodes) {
    const tevo::node* n = c.getNode(e.port);
    EXPECT_STREQ(n->getName(), e.name);
    EXPECT_EQ(n->getPort(), e.port);
    EXPECT_EQ(n->getInternal(), e.internal);
    EXPECT_EQ(n->getCircuit(), &c);
    EXPECT_EQ(n->getNode(), 0);
  }
  EXPECT_EQ(circuit::createInternal("X", "int"), "_X#int");
}

TEST(Circuit, SetSizeKeepsEverythingForTheSameSizeAndRenewsOtherwise) {
  testcircuit c(2);
  c.setNode(1, "b");
  c.initSP();
  c.setS(1, 0, complex(1, 2));
  c.setSize(2);
  EXPECT_STREQ(c.getNode(1)->getName(), "b");
  EXPECT_EQ(c.getS(1, 0), complex(1, 2));

  // Node names and matrix contents go with the old size, and the arrays must now hold 3 x 3 = 9
  // zeroed elements.
  c.setSize(3);
  EXPECT_EQ(c.getSize(), 3);
  EXPECT_STREQ(c.getNode(1)->getName(), "");
  for (int r = 0; r < 3; r++)
    for (int k = 0; k < 3; k++) {
      EXPECT_EQ(c.getS(r, k), 0.0);
      EXPECT_EQ(c.getY(r, k), 0.0);  // the MNA group comes with the new size
      EXPECT_EQ(c.getN(r, k), 0.0);
    }
}

TEST(Circuit, InitSPZeroesAnExistingMatrix) {
  testcircuit c(2);
  c.initSP();
  c.setS(0, 1, complex(0.5, 0.5));
  c.initSP();
  EXPECT_EQ(c.getS(0, 1), 0.0);
}

TEST(Circuit, AddAndSetOperationsOfYAndI) {
  testcircuit c(2);
  c.initDC();
  c.setY(0, 1, complex(1, 2));
  c.addY(0, 1, 0.5);  // real part only
  EXPECT_EQ(c.getY(0, 1), complex(1.5, 2));
  c.addY(0, 1, complex(0.25, -1));
  EXPECT_EQ(c.getY(0, 1), complex(1.75, 1));
  EXPECT_EQ(c.getG(0, 1), 1.75);
  // getG reads the real part, but setG replaces the whole element: 1.75 + i becomes 3 + 0i, so an
  // imaginary part stored before is lost.
  c.setG(0, 1, 3.0);
  EXPECT_EQ(c.getY(0, 1), complex(3, 0));
  EXPECT_EQ(c.getY(1, 0), 0.0);  // row-major, no transposition

  c.setI(1, complex(1, -1));
  c.addI(1, 2.0);
  EXPECT_EQ(c.getI(1), complex(3, -1));
  c.addI(1, complex(0, 1));
  EXPECT_EQ(c.getI(1), complex(3, 0));
  c.clearY();
  c.clearI();
  EXPECT_EQ(c.getY(0, 1), 0.0);
  EXPECT_EQ(c.getI(1), 0.0);
}

// Reads of B, C, D, E take net-wide numbers and writes local ones; J the other way round.
TEST(Circuit, VoltageSourceNumbering) {
  testcircuit c(2, 2);
  c.initDC();
  // The two sources now have net-wide numbers 5 and 6; the local index is that number minus 5, so
  // 0 and 1.
  c.setVoltageSource(5);
  const complex z(1, -2), w(3, 4);
  c.setJ(6, z);
  EXPECT_EQ(c.getJ(1), z);
  c.setE(1, w);
  EXPECT_EQ(c.getE(6), w);
  c.setB(1, 0, z);
  EXPECT_EQ(c.getB(1, 5), z);
  EXPECT_EQ(c.getB(0, 5), 0.0);
  c.setC(1, 0, w);
  EXPECT_EQ(c.getC(6, 0), w);
  EXPECT_EQ(c.getC(5, 0), 0.0);
  // Both indices of D are source numbers and both are shifted, so (0, 1) reads back as (5, 6); the
  // mirrored element must stay zero.
  c.setD(0, 1, z);
  EXPECT_EQ(c.getD(5, 6), z);
  EXPECT_EQ(c.getD(6, 5), 0.0);

  for (void (circuit::*clear)() : {&circuit::clearB, &circuit::clearC, &circuit::clearD,
                                   &circuit::clearE, &circuit::clearJ})
    (c.*clear)();
  EXPECT_EQ(c.getB(1, 5), 0.0);
  EXPECT_EQ(c.getC(6, 0), 0.0);
  EXPECT_EQ(c.getD(5, 6), 0.0);
  EXPECT_EQ(c.getE(6), 0.0);
  EXPECT_EQ(c.getJ(1), 0.0);
}

TEST(Circuit, IdealVoltageSourceStamp) {
  testcircuit c(3, 2);
  c.initDC();
  c.setVoltageSource(0);
  // A leftover value that the stamp has to overwrite with zero; otherwise the source equation
  // would keep a term in its own current.
  c.setD(1, 1, 7.0);
  // Source 1 is put between node 2 (+1) and node 0 (-1) at 1.5 V: row 1 of C together with E reads
  // v2 - v0 = 1.5, and column 1 of B enters the source current with opposite signs at the two
  // nodes. Node 1 and source 0 stay untouched.
  c.voltageSource(1, 2, 0, 1.5);
  EXPECT_EQ(c.getC(1, 2), 1.0);
  EXPECT_EQ(c.getC(1, 0), -1.0);
  EXPECT_EQ(c.getC(1, 1), 0.0);
  EXPECT_EQ(c.getB(2, 1), 1.0);
  EXPECT_EQ(c.getB(0, 1), -1.0);
  EXPECT_EQ(c.getB(2, 0), 0.0);
  EXPECT_EQ(c.getD(1, 1), 0.0);
  EXPECT_EQ(c.getE(1), 1.5);
  EXPECT_EQ(c.getE(0), 0.0);
}

TEST(Circuit, WithoutVoltageSourcesTheSourceBlocksStayAbsent) {
  testcircuit c(2);
  c.initDC();
  for (void (circuit::*clear)() : {&circuit::clearB, &circuit::clearC, &circuit::clearD,
                                   &circuit::clearE, &circuit::clearJ, &circuit::clearV})
    (c.*clear)();
  EXPECT_EQ(c.getV(1), 0.0);
  // A later count takes effect at the next allocation.
  c.setVoltageSources(1);
  // The count is 1 by now while the block is still absent, so clearing has to go by what is
  // allocated and not by the count.
  c.clearB();
  c.initDC();
  c.setE(0, 2.0);
  c.setVoltageSource(0);
  EXPECT_EQ(c.getE(0), 2.0);
}

TEST(Circuit, NoiseMatrixHasRowsBeyondTheNodes) {
  testcircuit c(2, 2);
  // initNoiseAC takes the noise source count from the two voltage sources, so the matrix has 2 + 2
  // = 4 rows and columns.
  c.initNoiseAC();
  EXPECT_EQ(c.getNoiseSources(), 2);
  for (int r = 0; r < 4; r++)
    for (int k = 0; k < 4; k++) c.setN(r, k, complex(r, k));
  for (int r = 0; r < 4; r++)
    for (int k = 0; k < 4; k++) EXPECT_EQ(c.getN(r, k), complex(r, k));
  // The whole-matrix transfer covers size x size elements with row length size.
  tevo::matrix m = c.getMatrixN();
  ASSERT_EQ(m.getRows(), 2);
  // The noise matrix is stored row by row with length 4, while the transfer takes its first four
  // elements as a 2 x 2 matrix. Element (1, 0) is therefore the third one stored, N(0, 2) = 0 +
  // 2i, and not N(1, 0).
  EXPECT_EQ(m(1, 0), complex(0, 2));
  c.initNoiseSP();
  EXPECT_EQ(c.getNoiseSources(), 0);
  EXPECT_EQ(c.getN(1, 1), 0.0);
}

TEST(Circuit, WholeMatrixTransferComparesTheElementCountOnly) {
  testcircuit c(2);
  c.initSP();
  c.initDC();
  c.initNoiseSP();
  // One row of four elements matches the 2 x 2 = 4 elements of the circuit and is taken in storage
  // order, so the third, 3 - 2i, lands at (1, 0).
  tevo::matrix row(1, 4);
  for (int i = 0; i < 4; i++) row(0, i) = complex(i + 1, -i);
  for (void (circuit::*set)(tevo::matrix) :
       {&circuit::setMatrixS, &circuit::setMatrixY, &circuit::setMatrixN})
    (c.*set)(row);
  for (tevo::matrix (circuit::*get)() const :
       {&circuit::getMatrixS, &circuit::getMatrixY, &circuit::getMatrixN}) {
    tevo::matrix m = (c.*get)();
    ASSERT_EQ(m.getRows(), 2);
    ASSERT_EQ(m.getCols(), 2);
    EXPECT_EQ(m(0, 0), complex(1, 0));
    EXPECT_EQ(m(0, 1), complex(2, -1));
    EXPECT_EQ(m(1, 0), complex(3, -2));
    EXPECT_EQ(m(1, 1), complex(4, -3));
  }
  EXPECT_EQ(c.getS(1, 0), complex(3, -2));
  // Matrices with another element count, the empty one included, are ignored without an error:
  // S(0, 0) keeps its 1 instead of becoming 9.
  tevo::matrix wrong(3);
  wrong(0, 0) = 9.0;
  c.setMatrixS(wrong);
  c.setMatrixS(tevo::matrix(0, 4));
  EXPECT_EQ(c.getS(0, 0), complex(1, 0));
}

TEST(Circuit, HarmonicBalanceArrays) {
  testcircuit c(2);
  c.allocMatrixHB();
  c.setQ(1, 1.0);
  c.setGV(1, 2.0);
  c.setCV(1, 3.0);
  c.setQV(1, 0, 4.0);
  EXPECT_EQ(c.getQ(1), 1.0);
  EXPECT_EQ(c.getGV(1), 2.0);
  EXPECT_EQ(c.getCV(1), 3.0);
  EXPECT_EQ(c.getQV(1, 0), 4.0);
  EXPECT_EQ(c.getQV(0, 1), 0.0);
  c.allocMatrixHB();  // zeroes what exists
  EXPECT_EQ(c.getQ(1), 0.0);
  EXPECT_EQ(c.getQV(1, 0), 0.0);
  // A new size drops the arrays of the old one; the next allocation fits the new size.
  c.setSize(3);
  c.allocMatrixHB();
  c.setQV(2, 2, 5.0);
  EXPECT_EQ(c.getQV(2, 2), 5.0);
  c.freeMatrixHB();
}

TEST(Circuit, CopyOwnsItsNodesAndMatrices) {
  testcircuit c(2, 1);
  c.setName("R1");
  c.setNode(0, "a");
  c.setNode(1, "b");
  c.initSP();
  c.initDC();
  c.initNoiseAC();
  c.allocMatrixHB();
  c.setS(0, 1, 1.0);
  c.setY(1, 1, 2.0);
  // The elements written below with local index 0 are read from the copy as E(3) and B(1, 3),
  // which works only if the copy takes this number along.
  c.setVoltageSource(3);
  c.setE(0, 3.0);
  c.setB(1, 0, 4.0);
  // Row and column 2 belong to the noise source: initNoiseAC made room for 2 nodes + 1 source = 3,
  // so copying the node part alone would lose this value.
  c.setN(2, 2, 5.0);
  c.setQV(1, 0, 6.0);
  c.setSubcircuit("sub");
  c.setPort(2);
  c.setInserted(7);
  c.setProbe(true);
  c.addOperatingPoint("Id", 1e-3);
  c.addCharacteristic("Zl", 50.0);
  c.setStates(2);
  c.initStates();
  c.setState(1, 8.0);
  c.setHistory(true);
  c.initHistory(1.0);

  testcircuit d(c);
  EXPECT_STREQ(d.getName(), "R1");
  EXPECT_EQ(d.getType(), tevo::kind::resistor);
  EXPECT_STREQ(d.getNode(1)->getName(), "b");
  // The copied nodes must point to their new owner. A pointer taken over unchanged would still
  // name the original and dangle once that is destroyed.
  EXPECT_EQ(d.getNode(1)->getCircuit(), &d);
  EXPECT_EQ(d.getNode(1)->getPort(), 1);
  EXPECT_EQ(d.getS(0, 1), 1.0);
  EXPECT_EQ(d.getY(1, 1), 2.0);
  EXPECT_EQ(d.getE(3), 3.0);
  EXPECT_EQ(d.getB(1, 3), 4.0);
  EXPECT_EQ(d.getNoiseSources(), 1);
  EXPECT_EQ(d.getN(2, 2), 5.0);
  EXPECT_EQ(d.getQV(1, 0), 6.0);
  EXPECT_EQ(d.getSubcircuit(), "sub");
  EXPECT_EQ(d.getPort(), 2);
  EXPECT_EQ(d.getInserted(), 7);
  EXPECT_TRUE(d.isProbe());
  EXPECT_EQ(d.getOperatingPoint("Id"), 1e-3);
  // Operating points travel with the copy, characteristics do not.
  EXPECT_FALSE(d.hasCharacteristic("Zl"));
  EXPECT_EQ(d.getState(1), 8.0);
  EXPECT_EQ(d.getHistoryAge(), 0.0);  // no histories

  d.setS(0, 1, -1.0);
  d.setY(1, 1, -2.0);
  d.setState(1, -8.0);
  EXPECT_EQ(c.getS(0, 1), 1.0);
  EXPECT_EQ(c.getY(1, 1), 2.0);
  EXPECT_EQ(c.getState(1), 8.0);
}

TEST(Circuit, CopyOfACircuitWithoutArrays) {
  testcircuit c(0);
  c.setVoltageSources(2);
  c.setNoiseSources(3);
  testcircuit d(c);
  EXPECT_EQ(d.getSize(), 0);
  EXPECT_EQ(d.getVoltageSources(), 2);
  EXPECT_EQ(d.getNoiseSources(), 3);
  // Counts changed after allocation: the copy takes the arrays as they were allocated.
  testcircuit e(2);
  e.initNoiseSP();
  e.setN(1, 1, 1.0);
  // initNoiseSP allocated 2 x 2 = 4 elements. With the count raised to 4, the present counts would
  // ask for (2 + 4) x (2 + 4) = 36, so a copy that went by them would read far beyond the block.
  e.setNoiseSources(4);
  testcircuit f(e);
  EXPECT_EQ(f.getMatrixN()(1, 1), 1.0);
}

TEST(Circuit, PrintLogsSRowByRow) {
  struct print_case {
    int size;
    const char* expected;
  };
  const print_case cases[] = {
      {1, "T1 S00(+5.000e-01,-2.500e-01) \n"},
      {2, "T1 S00(+5.000e-01,-2.500e-01) T1 S01(+0.000e+00,+0.000e+00) \n"
          "T1 S10(+0.000e+00,+0.000e+00) T1 S11(-1.000e+00,+1.000e+03) \n"},
  };
  for (const print_case& p : cases) {
    testcircuit c(p.size);
    c.setName("T1");
    c.initSP();
    c.setS(0, 0, complex(0.5, -0.25));
    if (p.size > 1) c.setS(1, 1, complex(-1, 1000));
    tevo_test::log_capture log;
    c.print();
    EXPECT_EQ(log.status(), p.expected);
    EXPECT_EQ(log.error(), "");
  }
}

TEST(Circuit, SharedNumericHelpers) {
  EXPECT_DOUBLE_EQ(tevo::celsius2kelvin(0.0), 273.15);
  EXPECT_DOUBLE_EQ(tevo::celsius2kelvin(26.85), 300.0);
  EXPECT_EQ(tevo::cubic(-3.0), -27.0);
}

} // namespace

// Circuits made one after the other lie one after the other, also when heap blocks of other
// sizes are taken between them (as their nodes, names and properties are), and what is freed is given
// back whichever thread frees it.
TEST(CircuitStorage, CircuitsMadeInOrderLieInOrder) {
  if (tevo::util::slab_blocks_apart) GTEST_SKIP() << "every object has a block of its own";
  // The second round runs after the first has freed its 5000 circuits, so reuse of freed storage
  // must keep the order too.
  for (int round = 0; round < 2; round++) {
    std::vector<circuit*> made;
    std::vector<std::unique_ptr<char[]>> between;
    for (int i = 0; i < 5000; i++) {
      made.push_back(new testcircuit(2));
      // These blocks of three circuit sizes, held until the round ends, would push neighbouring
      // circuits more than two sizes apart if both came from one run of memory.
      between.emplace_back(new char[3 * sizeof(testcircuit)]);
    }
    int jumps = 0;
    for (std::size_t i = 1; i < made.size(); i++) {
      // The subtraction is unsigned: a circuit placed below its predecessor wraps to a huge step
      // and counts as a jump too.
      const auto step = reinterpret_cast<std::uintptr_t>(made[i]) -
                        reinterpret_cast<std::uintptr_t>(made[i - 1]);
      if (step > 2 * sizeof(testcircuit)) jumps++;  // a new chunk
    }
    EXPECT_LE(jumps, 10) << "round " << round;
    for (std::size_t i = 0; i < made.size(); i += 2) delete made[i];
    std::thread other([&] {
      for (std::size_t i = 1; i < made.size(); i += 2) delete made[i];
    });
    other.join();
  }
}

// Every circuit starts on a cache line whatever the sizes of those made before it, so that the
// lines the passes read hold the same fields of each; an aligned block too large for a chunk, and
// one freed by another thread, are given back as well.
TEST(CircuitStorage, CircuitsStartOnCacheLines) {
  struct wider : testcircuit {
    double extra[3] = {};
  };
  std::vector<std::unique_ptr<circuit>> made;
  for (int i = 0; i < 300; i++) {
    made.emplace_back(i % 3 ? static_cast<circuit*>(new testcircuit(1 + i % 4)) : new wider());
    tevo::util::slab_free(tevo::util::slab_allocate(1 + i % 40));  // odd sizes in between
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(made.back().get()) % tevo::util::cache_line)
        << "circuit " << i;
  }
  for (std::size_t alignment : {std::size_t(32), std::size_t(64), std::size_t(4096)})
    for (std::size_t bytes : {std::size_t(24), std::size_t(1) << 20}) {
      // The 1 MiB size is the one too large for a chunk; 24 bytes at alignment 4096 covers an
      // alignment far larger than the block.
      void* p = tevo::util::slab_allocate_aligned(bytes, alignment);
      EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % alignment) << alignment << " " << bytes;
      // Writing the last byte checks that the shift to an aligned start was not taken out of the
      // requested length.
      static_cast<char*>(p)[bytes - 1] = 1;
      std::thread other([p] { tevo::util::slab_free_aligned(p); });
      other.join();
    }
}

// An array too large for the address space is refused, not cut short by a wrapped size.
TEST(CircuitStorage, ArraysBeyondTheAddressSpaceAreRefused) {
  using complex = std::complex<double>;
  // For a 64-bit size and 16-byte elements the count is 2^60, and 2^60 x 16 wraps to 0; without a
  // check of the product a tiny block would pass for a huge array.
  EXPECT_THROW(tevo::util::slab_make<complex>(~std::size_t(0) / sizeof(complex) + 1),
               std::bad_alloc);
  // This size is representable, but adding more than 8 bytes to it, for a header or for rounding
  // up, would wrap, so that sum needs a check of its own.
  EXPECT_THROW(tevo::util::slab_allocate(~std::size_t(0) - 8), std::bad_alloc);
  tevo::util::slab_array<double> small = tevo::util::slab_make<double>(3);
  EXPECT_EQ(0.0, small[2]);
}
