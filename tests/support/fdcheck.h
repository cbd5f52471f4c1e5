// Finite-difference checks of device derivatives: the Jacobian a device stamps against central
// differences of the currents (or charges) it computes, at given terminal voltages.
//
// Adapters read a device through its stages the way the analyses do:
//   dcCurrents   sets the terminal voltages, resets the step limiting (restartDC) and evaluates
//                calcDC; the currents drawn from the terminals are Y v - I, the Jacobian is Y.
//   trCharge     evaluates calcTR with no integration formula installed: state 0 then holds the
//                charge, and the operating point named by `cap` (after calcOperatingPoints) is
//                its derivative along the branch from terminal pos to terminal neg.
//   hbStamps     evaluates calcHB(0): the current and charge drawn (-I, -Q) with their Jacobians
//                Y and QV.
// Units: volts in, amperes or coulombs out.
#ifndef TEVO_TEST_FDCHECK_H
#define TEVO_TEST_FDCHECK_H

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "circuit/circuit.h"

namespace tevo_test {

using values = std::vector<double>;
using jacobian = std::vector<values>;  // rows: outputs, columns: inputs

// A model: outputs at the inputs x, and optionally their Jacobian there.
struct fd_model {
  std::function<values(const values&)> f;
  std::function<jacobian(const values&)> jac;
};

// Every entry of jac(x) against the central difference of f with the step h_j =
// step * max(1, |x_j|). An entry passes within rel of the larger of the two values, plus rel times
// the row's largest entry (so that entries lost in the rounding of a large row pass), plus a
// thousand times the rounding noise of the difference itself (eps |f| / h: a tiny slope on a large
// value, such as a reverse junction's).
inline void expectJacobian(const std::string& what, const fd_model& m, const values& x,
                           double rel = 1e-6, double step = 1e-7) {
  jacobian J = m.jac(x);
  values f0 = m.f(x);
  ASSERT_EQ(f0.size(), J.size()) << what;
  std::vector<values> fd(f0.size(), values(x.size(), 0.0)), noise = fd;
  for (std::size_t j = 0; j < x.size(); j++) {
    double h = step * std::max(1.0, std::fabs(x[j]));
    values up = x, down = x;
    up[j] += h;
    down[j] -= h;
    values fu = m.f(up), fdn = m.f(down);
    for (std::size_t i = 0; i < f0.size(); i++) {
      fd[i][j] = (fu[i] - fdn[i]) / (2 * h);
      double size = std::max({std::fabs(f0[i]), std::fabs(fu[i]), std::fabs(fdn[i])});
      noise[i][j] = 1e3 * std::numeric_limits<double>::epsilon() * size / h;
    }
  }
  for (std::size_t i = 0; i < f0.size(); i++) {
    double row = 0;
    for (std::size_t j = 0; j < x.size(); j++) row = std::max(row, std::fabs(J[i][j]));
    for (std::size_t j = 0; j < x.size(); j++) {
      double tol =
          rel * (std::max(std::fabs(J[i][j]), std::fabs(fd[i][j])) + row) + noise[i][j] + 1e-300;
      EXPECT_NEAR(J[i][j], fd[i][j], tol) << what << ": d out " << i << " / d in " << j;
    }
  }
}

// What a device draws from its terminals sums to zero (nothing is lost inside it) and stays the
// same when every terminal voltage moves by one offset: checks that the differences above cannot
// make, since they read the linear stamps through those very stamps.
inline void expectConservation(const std::string& what, const fd_model& m, const values& x,
                               double offset = 0.75, double rel = 1e-9) {
  values f = m.f(x), shifted = x;
  for (double& v : shifted) v += offset;
  values g = m.f(shifted);
  double size = 0, sum = 0;
  for (double v : f) size = std::max(size, std::fabs(v));
  for (double v : f) sum += v;
  EXPECT_NEAR(0, sum, rel * size + 1e-300) << what << ": the terminal currents sum";
  for (std::size_t i = 0; i < f.size(); i++)
    EXPECT_NEAR(f[i], g[i], rel * size + 1e-300) << what << ": terminal " << i << " offset";
}

inline void setVoltages(tevo::circuit& c, const values& v) {
  for (int i = 0; i < c.getSize(); i++) c.setV(i, v[i]);
}

// Currents drawn from the terminals by the DC stamp, and their Jacobian Y.
inline fd_model dcCurrents(tevo::circuit& c) {
  auto eval = [&c](const values& v) {
    setVoltages(c, v);
    c.restartDC();
    c.calcDC();
  };
  fd_model m;
  m.f = [&c, eval](const values& v) {
    eval(v);
    values drawn((std::size_t)c.getSize(), 0.0);
    for (int i = 0; i < c.getSize(); i++) {
      for (int j = 0; j < c.getSize(); j++) drawn[i] += c.getG(i, j) * v[j];
      drawn[i] -= c.getI(i).real();
    }
    return drawn;
  };
  m.jac = [&c, eval](const values& v) {
    eval(v);
    jacobian J((std::size_t)c.getSize(), values((std::size_t)c.getSize(), 0.0));
    for (int i = 0; i < c.getSize(); i++)
      for (int j = 0; j < c.getSize(); j++) J[i][j] = c.getG(i, j);
    return J;
  };
  return m;
}

// The charge of state 0 as a function of the branch voltage V(pos) - V(neg), the other
// terminals held at base; its Jacobian is the operating point cap. Each evaluation is a new time
// point, so that decisions a device takes once per time point follow the voltages.
inline fd_model trCharge(tevo::circuit& c, const values& base, int pos, int neg, const char* cap) {
  auto time = std::make_shared<double>(0.0);
  auto eval = [&c, base, pos, neg, time](double u) {
    values v = base;
    v[pos] = v[neg] + u;
    setVoltages(c, v);
    c.restartDC();
    *time += 1e-9;
    c.calcTR(*time);
  };
  fd_model m;
  m.f = [&c, eval](const values& u) {
    eval(u[0]);
    return values{c.getState(0)};
  };
  m.jac = [&c, eval, cap](const values& u) {
    eval(u[0]);
    c.calcOperatingPoints();
    return jacobian{values{c.getOperatingPoint(cap)}};
  };
  return m;
}

// The harmonic-balance stamps of sample 0: what = 'I' for the drawn current -I with Jacobian Y,
// 'Q' for the drawn charge -Q with Jacobian QV.
inline fd_model hbStamps(tevo::circuit& c, char what) {
  auto eval = [&c](const values& v) {
    setVoltages(c, v);
    c.restartDC();
    c.calcHB(0);
  };
  fd_model m;
  m.f = [&c, eval, what](const values& v) {
    eval(v);
    values out((std::size_t)c.getSize());
    for (int i = 0; i < c.getSize(); i++) out[i] = -(what == 'I' ? c.getI(i) : c.getQ(i)).real();
    return out;
  };
  m.jac = [&c, eval, what](const values& v) {
    eval(v);
    jacobian J((std::size_t)c.getSize(), values((std::size_t)c.getSize(), 0.0));
    for (int i = 0; i < c.getSize(); i++)
      for (int j = 0; j < c.getSize(); j++)
        J[i][j] = (what == 'I' ? c.getY(i, j) : c.getQV(i, j)).real();
    return J;
  };
  return m;
}

// The harmonic-balance linearisation offsets are the Jacobians times the voltages: GV = Y v and
// CV = QV v after hbStamps evaluated at v, each within 1e-12 plus its absolute floor.
inline void expectHBOffsets(const std::string& what, tevo::circuit& c, const values& v,
                            double gFloor, double cFloor) {
  for (int i = 0; i < c.getSize(); i++) {
    double gv = 0, cv = 0;
    for (int j = 0; j < c.getSize(); j++) {
      gv += c.getY(i, j).real() * v[j];
      cv += c.getQV(i, j).real() * v[j];
    }
    EXPECT_NEAR(gv, c.getGV(i).real(), 1e-12 * std::fabs(gv) + gFloor) << what;
    EXPECT_NEAR(cv, c.getCV(i).real(), 1e-12 * std::fabs(cv) + cFloor) << what;
  }
}

} // namespace tevo_test

#endif
