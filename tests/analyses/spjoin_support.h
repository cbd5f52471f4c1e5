// Helpers for the tests of the S-parameter joins: circuits made from given S and noise matrices
// on named nodes, closed forms of resistor networks, and the reference reduction of a network of
// uncorrelated blocks by one join, written as a matrix solve of the wave equations
//   b = S a + c,  a(p) = b(q),  a(q) = b(p)
// so that it shares nothing with the entry-wise formulas of the joins.
#ifndef TEVO_TEST_SPJOIN_SUPPORT_H
#define TEVO_TEST_SPJOIN_SUPPORT_H

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/circuit.h"
#include "components/sources/pac.h"
#include "data/matrix.h"

namespace spjoin_test {

// A 50 Ohm port numbered num from node to ground.
inline tevo::circuit* port(const char* name, int num, const char* node) {
  tevo::circuit* p = new tevo::pac();
  p->setName(name);
  p->addProperty("Num", (double)num);
  p->addProperty("Z", 50.0);
  p->setNode(0, node);
  p->setNode(1, "gnd");
  return p;
}

using complex = std::complex<double>;
using tevo::matrix;

const double z0 = tevo::circuit::z0;

// A plain circuit with the given S (and, when not empty, noise) matrix, terminal i on names[i].
inline tevo::circuit* block(const std::vector<std::string>& names, const matrix& s,
                            const matrix& n = matrix()) {
  auto* c = new tevo::circuit((int)names.size());
  for (int i = 0; i < (int)names.size(); i++) c->setNode(i, names[i]);
  c->initSP();
  c->setMatrixS(s);
  if (n.getRows() > 0) {
    c->initNoiseSP();
    c->setMatrixN(n);
  }
  return c;
}

inline matrix fromRows(const std::vector<std::vector<complex>>& rows) {
  matrix m((int)rows.size());
  for (int r = 0; r < (int)rows.size(); r++)
    for (int c = 0; c < (int)rows.size(); c++) m(r, c) = rows[r][c];
  return m;
}

// Deterministic complex entries in the square of half-width w.
inline matrix randomMatrix(int n, unsigned seed, double w = 0.5) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-w, w);
  matrix m(n);
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) m(r, c) = complex(u(gen), u(gen));
  return m;
}

// A Hermitian positive semi-definite correlation matrix.
inline matrix randomCorrelation(int n, unsigned seed) {
  matrix g = randomMatrix(n, seed);
  return g * tevo::adjoint(g);
}

// Noise of a passive network at t times the reference temperature, in units of kB * 290 K.
inline matrix thermal(const matrix& s, double t) {
  return t * (tevo::eye(s.getRows()) - s * tevo::adjoint(s));
}

// A resistor of r ohms in series between two terminals, and one from a terminal to ground.
inline matrix seriesR(double r) {
  double d = r + 2 * z0;
  return fromRows({{r / d, 2 * z0 / d}, {2 * z0 / d, r / d}});
}
inline matrix shuntR(double r) { return fromRows({{(r - z0) / (r + z0)}}); }
// A resistor of r ohms across a through line (both terminals share the node).
inline matrix shuntR2(double r) {
  double d = 2 * r + z0;
  return fromRows({{-z0 / d, 2 * r / d}, {2 * r / d, -z0 / d}});
}

// The matrix of uncorrelated blocks side by side.
inline matrix blockDiagonal(const matrix& a, const matrix& b) {
  int na = a.getRows(), nb = b.getRows();
  matrix m(na + nb);
  for (int r = 0; r < na; r++)
    for (int c = 0; c < na; c++) m(r, c) = a(r, c);
  for (int r = 0; r < nb; r++)
    for (int c = 0; c < nb; c++) m(na + r, na + c) = b(r, c);
  return m;
}

// Terminals p and q of s joined: the S and noise matrices of the other terminals, in increasing
// order. With ei = (I - Sii P)^-1 for the joined pair and P the exchange of the pair,
//   S' = See + Sei P ei Sie,   C' = K C K^H with K = [I, Sei P ei].
struct reference {
  matrix s, n;
};
inline reference joinReference(const matrix& s, const matrix& n, int p, int q) {
  const int size = s.getRows();
  std::vector<int> e;
  for (int i = 0; i < size; i++)
    if (i != p && i != q) e.push_back(i);
  const int ne = (int)e.size();
  const int in[2] = {p, q};
  matrix sii(2), P(2);
  P(0, 1) = P(1, 0) = 1.0;
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 2; c++) sii(r, c) = s(in[r], in[c]);
  matrix ei = tevo::inverse(tevo::eye(2) - sii * P);
  matrix see(ne), sei(ne, 2), sie(2, ne);
  for (int r = 0; r < ne; r++) {
    for (int c = 0; c < ne; c++) see(r, c) = s(e[r], e[c]);
    for (int c = 0; c < 2; c++) {
      sei(r, c) = s(e[r], in[c]);
      sie(c, r) = s(in[c], e[r]);
    }
  }
  matrix g = sei * P * ei;
  reference ref{see + g * sie, matrix(ne)};
  matrix k(ne, size);  // columns in the order of s
  for (int r = 0; r < ne; r++) {
    k(r, e[r]) = 1.0;
    for (int c = 0; c < 2; c++) k(r, in[c]) = g(r, c);
  }
  if (n.getRows() == size) ref.n = k * n * tevo::adjoint(k);
  return ref;
}

inline void expectNear(complex expected, complex actual, const std::string& what) {
  EXPECT_NEAR(0.0, std::abs(actual - expected), 1e-12 * (1.0 + std::abs(expected))) << what;
}

// Every S entry of c against m, with terminal names for the messages.
inline void expectS(const matrix& m, const tevo::circuit& c, const std::string& what) {
  ASSERT_EQ(m.getRows(), c.getSize()) << what;
  for (int r = 0; r < c.getSize(); r++)
    for (int k = 0; k < c.getSize(); k++)
      expectNear(m(r, k), c.getS(r, k), what + " S(" + std::to_string(r) + "," +
                                            std::to_string(k) + ")");
}
inline void expectN(const matrix& m, const tevo::circuit& c, const std::string& what) {
  ASSERT_EQ(m.getRows(), c.getSize()) << what;
  for (int r = 0; r < c.getSize(); r++)
    for (int k = 0; k < c.getSize(); k++)
      expectNear(m(r, k), c.getN(r, k), what + " N(" + std::to_string(r) + "," +
                                            std::to_string(k) + ")");
}

} // namespace spjoin_test

#endif
