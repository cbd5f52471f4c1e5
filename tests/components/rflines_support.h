// Helpers for the tests of the RF parts, the transmission lines and the S-parameter file device:
// lone components with the defaults of their records, netlists that drive every terminal of a
// component off ground, and the matrix checks (closeness, passivity) the tables share.
#ifndef TEVO_TEST_RFLINES_SUPPORT_H
#define TEVO_TEST_RFLINES_SUPPORT_H

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/matrix.h"
#include "dcac_bench.h"
#include "netlist_run.h"

namespace rflines_test {

using cplx = std::complex<double>;
using tevo::matrix;
const double z0 = 50.0, T0 = 290.0, c0 = 299792458.0, pi = 3.141592653589793;

// A property as the netlist gives it: a number, or a text when text is set.
struct prop {
  const char* key;
  double value;
  const char* text = nullptr;
};

// A fresh C on the nodes t0, t1, ... with the given properties and the record's defaults.
template <class C> std::unique_ptr<C> make(const std::vector<prop>& props, int terminals = 0) {
  std::unique_ptr<C> c(new C());
  if (terminals > 0) c->setSize(terminals);
  for (const prop& p : props) {
    if (p.text) c->addProperty(p.key, p.text);
    else c->addProperty(p.key, p.value);
  }
  dcac_test::applyDefaults(*c, C::definition());
  c->setName("X1");
  for (int i = 0; i < c->getSize(); i++) c->setNode(i, "t" + std::to_string(i));
  return c;
}

// The S-matrix of a lone component at f, after its S-parameter set-up.
template <class C> matrix scattering(C& c, double f) {
  c.initSP();
  c.calcSP(f);
  return c.getMatrixS();
}

inline matrix fromRows(const std::vector<std::vector<cplx>>& rows) {
  matrix m((int)rows.size(), (int)rows[0].size());
  for (size_t r = 0; r < rows.size(); r++)
    for (size_t c = 0; c < rows[r].size(); c++) m((int)r, (int)c) = rows[r][c];
  return m;
}

// Every entry of actual within tol (relative to the largest entry of expected, at least 1).
inline void expectMatrixNear(const matrix& expected, const matrix& actual, double tol,
                             const std::string& what) {
  ASSERT_EQ(expected.getRows(), actual.getRows()) << what;
  ASSERT_EQ(expected.getCols(), actual.getCols()) << what;
  double scale = 1;
  for (int i = 0; i < expected.getRows() * expected.getCols(); i++)
    scale = std::fmax(scale, std::abs(expected.getData()[i]));
  for (int r = 0; r < expected.getRows(); r++)
    for (int c = 0; c < expected.getCols(); c++)
      EXPECT_NEAR(0.0, std::abs(actual(r, c) - expected(r, c)), tol * scale)
          << what << " (" << r << "," << c << ") expected " << expected(r, c) << " got "
          << actual(r, c);
}

// The largest singular value of s (power iteration on s^H s).
inline double largestGain(const matrix& s) {
  const int n = s.getCols();
  matrix x(n, 1), a = tevo::adjoint(s) * s;
  for (int i = 0; i < n; i++) x(i, 0) = cplx(1.0 + 0.1 * i, 0.05 * i);
  double lambda = 0;
  for (int k = 0; k < 500; k++) {
    matrix y = a * x;
    double len = 0;
    for (int i = 0; i < n; i++) len += std::norm(y(i, 0));
    len = std::sqrt(len);
    if (len == 0) return 0;
    lambda = len;
    x = y / len;
  }
  return std::sqrt(lambda);
}

// The phasor (or, for DC, the real value) that drives terminal i: distinct for every terminal.
inline cplx drive(int i, bool dc) {
  const double u[] = {1.0, -0.6, 0.8, 0.35, -1.2};
  const double deg[] = {0, 70, -130, 160, 15};
  return dc ? cplx(u[i]) : std::polar(std::fabs(u[i]), deg[i] * pi / 180);
}

// A netlist in which terminal i (node t<i>) of the component line is driven from source V<i>
// through 50 ohms, followed by the analysis line.
inline std::string driven(const std::string& component, int terminals, bool dc,
                          const std::string& analysis) {
  std::string text = component + "\n";
  for (int i = 0; i < terminals; i++) {
    std::string k = std::to_string(i);
    cplx e = drive(i, dc);
    char buf[160];
    if (dc)
      std::snprintf(buf, sizeof buf, "Vdc:V%s s%s gnd U=\"%.17g\"\n", k.c_str(), k.c_str(),
                    e.real());
    else
      std::snprintf(buf, sizeof buf, "Vac:V%s s%s gnd U=\"%.17g\" Phase=\"%.17g\"\n", k.c_str(),
                    k.c_str(), std::abs(e), std::arg(e) * 180 / pi);
    text += buf;
    text += "R:R" + k + " s" + k + " t" + k + " R=\"50\"\n";
  }
  return text + analysis + "\n";
}

// The terminal voltages of a network of S-matrix s so driven: V = (E + S) e / 2.
inline std::vector<cplx> drivenVoltages(const matrix& s, bool dc) {
  const int n = s.getRows();
  std::vector<cplx> v((size_t)n, 0.0);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      v[(size_t)i] += ((i == j ? 1.0 : 0.0) + s(i, j)) * drive(j, dc) / 2.0;
  return v;
}

// Runs the driven netlist and compares the terminal voltages (result index `at').
inline void expectDriven(const std::string& component, const matrix& s, bool dc,
                         const std::string& analysis, const std::string& what, int at = 0,
                         double tol = 1e-10) {
  SCOPED_TRACE(what);
  tevo_test::netlist_run n;
  ASSERT_TRUE(n.run(driven(component, s.getRows(), dc, analysis))) << n.error();
  EXPECT_EQ(0, n.status()) << n.error();
  std::vector<cplx> expected = drivenVoltages(s, dc);
  for (int i = 0; i < s.getRows(); i++) {
    tevo::vector* v = n.find("t" + std::to_string(i) + (dc ? ".V" : ".v"));
    ASSERT_NE(nullptr, v) << "t" << i;
    ASSERT_GT(v->getSize(), at);
    EXPECT_NEAR(0.0, std::abs(v->get(at) - expected[(size_t)i]), tol)
        << "t" << i << " expected " << expected[(size_t)i] << " got " << v->get(at);
  }
}

} // namespace rflines_test

#endif
