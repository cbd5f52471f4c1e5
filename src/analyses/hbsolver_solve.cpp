// The harmonic balance driver: the Newton iteration that balances, at every balanced node and
// transform frequency, the current into the linear part (Ilin = Is + Yb*V) against the current of
// the nonlinear circuits (Inon = j*2*pi*f*Qd + Id); and the final linear solution for every node
// (hbsolver.cpp writes the results).
//
// Device conventions, per terminal at each time sample after calcHB(t): getI and getQ the current
// and charge that the device delivers into the node, getY and getQV the conductance and
// capacitance Jacobians of the current and charge it draws, getGV and getCV those Jacobians times
// the terminal voltages. Forward transforms (time samples to spectra) are scaled by 1/N.
#include <cfloat>
#include <cstdio>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "circuit/circuit.h"
#include "data/dataset.h"
#include "solvers/eqnsys.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/fourier.h"
#include "analyses/hbsolver.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "data/vector.h"

namespace tevo {

namespace {

// A few rounding errors of each term that a balance is summed from.
constexpr double roundingShare = 16 * DBL_EPSILON;

// (Re)makes v with n zeros unless it has that size already: a repeated run keeps its voltages.
void ensure(std::unique_ptr<hbsolver::cvector>& v, int n) {
  if (!v || (int)v->size() != n) v.reset(new hbsolver::cvector((unsigned long)n));
}

void ensure(std::unique_ptr<hbsolver::cmatrix>& m, int n) {
  if (!m || m->getRows() != n) m.reset(new hbsolver::cmatrix(n));
}

double modulus(std::complex<double> z) { return std::hypot(z.real(), z.imag()); }

} // namespace

int hbsolver::solve() {
  int MaxIter = getPropertyInteger("MaxIter");
  splitCircuits();
  if (!sizeGrid()) return -1;
  dcStart.clear();
  if (!nolcircuits.empty()) operatingPoint();
  exception* before = estack.top();
  bool complete = splitStages();
  // A circuit that cannot work with its parameters said so while it was initialised.
  if (estack.top() != before) {
    estack.print();
    logprint(0, "ERROR: %s: harmonic balance analysis failed\n", getName());
    return -1;
  }
  if (!complete) return -1;
  getNodeLists();
  if (!checkExcitations()) return -1;
  countLinear();
  if (!checkMemory()) return -1;
  buildGrid();
  if (!prepareLinear()) return -1;
  calcDrivenVoltages();

  logprint(1, "NOTIFY: %s: solving for %d frequencies\n", getName(), npos);
  bool converged = true, valueless = false, singular = false;
  if (nbanodes == 0) {
    logprint(1, "NOTIFY: %s: no balancing necessary\n", getName());
  } else {
    logprint(1, "NOTIFY: %s: balancing at %d nodes\n", getName(), nbanodes);
    const bool resumed = V && (int)V->size() == bn();
    prepareNonLinear();
    int iterations = balanceFromStart(MaxIter, resumed, converged, valueless, singular);
    if (singular) {
      nameSingularNodes(before);
      return solved(pivots::missing, "NR iteration") ? 0 : -1;
    }
    if (!converged && !valueless) {
      exception* e = new exception(2);
      e->setText("no convergence in %s analysis after %d iterations", getName(), iterations);
      estack.push(e);
      logprint(0, "%s: no convergence after %d iterations\n", getName(), iterations);
    } else if (converged) {
      logprint(1, "%s: convergence reached after %d iterations\n", getName(), iterations);
    }
  }

  estack.print();
  if (!converged) logprint(0, "ERROR: %s: harmonic balance analysis failed\n", getName());
  // The iterate the devices were last evaluated at: the one the balance was checked for.
  const cvector* balanced = nbanodes == 0 ? nullptr : converged ? V.get() : Vp.get();
  if (!finalSolution(balanced)) return -1;
  // A run counts once it saves: the first one saved writes the frequencies.
  runs++;
  saveResults();
  return converged ? 0 : -1;
}

// The Newton iteration from the present V; with limited steps no time sample of a balanced node
// moves by more than stepLimit in one iteration (the whole step is scaled). Two steps in a row
// that move no voltage by more than rounding leave it stalled. Returns the count.
int hbsolver::balance(int MaxIter, bool limited, bool& converged, bool& valueless,
                      bool& singular) {
  int iterations = 0, resting = 0;
  converged = stalled = false;
  cvector before;
  do {
    iterations++;
    const bool limitedNow = loadMatrices();
    // A device whose equations have no value at these voltages has said so (code 6).
    if (exception* e = estack.top(); e && e->getCode() == 6) {
      valueless = true;
      break;
    }
    VectorFFT(*Id, 1);
    VectorFFT(*Qd, 1);
    VectorFFT(*Io, 1);
    VectorFFT(*Qo, 1);
    solveHB();
    if (iterations > 1 && !limitedNow && checkBalance()) {
      converged = true;
      break;
    }
    MatrixFFT(*Jg);
    MatrixFFT(*Jc);
    calcJacobian();
    if (limited) before = *Vt;
    // reported where no other start follows (solve)
    if (!solveVoltages(true)) {
      singular = true;
      break;
    }
    VectorIFFT(*Vt, 1);
    if (limited) limitStep(before);
    resting = atRounding() ? resting + 1 : 0;
    if ((stalled = resting >= 2)) break;
  } while (iterations < MaxIter);
  return iterations;
}

// The zero pivots the factorisation of J recorded (rows a*N + k) become one record per node,
// named with the circuits at it as the DC analysis names a singular node: a node that nothing
// holds (a terminal left open, two devices that only meet each other) is singular at every
// iterate.
void hbsolver::nameSingularNodes(const exception* before) {
  std::vector<int> rows;
  for (exception* e = estack.top(); e && e != before; e = e->getNext())
    if (e->getCode() == 5 && e->getData() >= 0 && e->getData() < bn())
      rows.push_back(e->getData());
  if (rows.empty()) return;
  estack.popAbove(before);
  std::vector<const char*> names;
  for (strlist::cell* c = banodes ? banodes->head() : nullptr; c; c = c->next)
    names.push_back(c->str ? c->str : "");
  std::vector<char> named(names.size(), 0);
  // the records come newest first, and so are they printed: the node met first is pushed last
  for (int r : rows) {
    const std::size_t a = (std::size_t)(r / nfreqs);
    if (named[a]) continue;
    named[a] = 1;
    std::string at;
    for (circuit* c = subnet->getRoot(); c; c = c->getNext())
      for (int i = 0; i < c->getSize(); i++)
        if (std::strcmp(c->getNode(i)->getName(), names[a]) == 0) {
          at += std::string(at.empty() ? "" : ",") + c->getName();
          break;
        }
    exception* e = new exception(1);
    e->setText("Jacobian in harmonic balance solver is singular at node `%s' connected to [%s]",
               names[a], at.c_str());
    estack.push(e);
  }
}

// Written so that a step that is not a number never rests.
bool hbsolver::atRounding() const {
  double size = 0;
  for (int i = 0; i < bn(); i++) {
    const double v = modulus((*V)(i));
    if (!(v <= size)) size = v;
  }
  for (int i = 0; i < bn(); i++)
    if (!(modulus((*V)(i) - (*Vp)(i)) <= roundingShare * size)) return false;
  return true;
}

void hbsolver::limitStep(const cvector& before) {
  double largest = 0;
  for (int i = 0; i < bn(); i++) largest = std::fmax(largest, modulus((*Vt)(i) - before(i)));
  if (!(largest > stepLimit)) return;
  const double alpha = stepLimit / largest;
  for (int i = 0; i < bn(); i++) {
    (*V)(i) = (*Vp)(i) + alpha * ((*V)(i) - (*Vp)(i));
    (*Vt)(i) = before(i) + alpha * ((*Vt)(i) - before(i));
  }
}

// ---------------------------------------------------------------- nonlinear circuits

void hbsolver::prepareNonLinear() {
  int n = bn();
  ensure(Qd, n);
  ensure(Id, n);
  ensure(Io, n);
  ensure(Qo, n);
  ensure(Jg, n);
  ensure(Jc, n);
  ensure(J, n);
  for (auto* v : {&V, &Vt, &Vp, &Eb, &R, &Ilin, &Inon}) ensure(*v, n);
  assignNodes(nolcircuits, nodes.get(), 0);
  for (circuit* c : nolcircuits) c->initHB(nfreqs);
}

bool hbsolver::loadMatrices() {
  for (cvector* v : {Id.get(), Qd.get(), Io.get(), Qo.get()}) v->set(0.0);
  Jg->set(0.0);
  Jc->set(0.0);
  currentScale.assign((std::size_t)nbanodes, 0.0);
  chargeScale.assign((std::size_t)nbanodes, 0.0);
  bool limited = false;
  for (int t = 0; t < nfreqs; t++) {
    for (circuit* c : nolcircuits) {
      saveNodeVoltages(c, t);
      c->calcHB(t);
      limited = limited || c->isLimited();
    }
    fillMatrixNonLinear(*Jg, *Jc, *Id, *Qd, *Io, *Qo, t);
  }
  return limited;
}

// Balanced nodes take the iterate, driven ones their source's waveform.
void hbsolver::saveNodeVoltages(circuit* c, int t) {
  for (int i = 0; i < c->getSize(); i++) {
    int r = c->getNode(i)->getNode() - 1;
    if (r >= 0 && r < nbanodes)
      c->setV(i, complex((*Vt)(r * nfreqs + t).real(), 0.0));
    else if (r >= nbanodes && r < nbanodes + ndriven)
      c->setV(i, complex((*Vx)((r - nbanodes) * nfreqs + t).real(), 0.0));
    else
      c->setV(i, 0.0);
  }
}

// The driven nodes' spectra follow each other through the drives; kept one-sided (positive
// layout) for the samples at any share of the excitations.
void hbsolver::calcDrivenVoltages() {
  const int P = npos;
  std::unordered_map<std::string, std::vector<complex>> spectra;
  for (const drive& d : drives) {
    std::vector<complex> s((std::size_t)P, complex(0.0));
    if (!d.from.empty()) s = spectra[d.from];
    d.source->initHB();
    d.source->setVoltageSource(0);
    for (int k = 0; k < P; k++) {
      d.source->calcHB(posfreqs[k]);
      if (sourced(k)) s[k] += (double)d.sign * d.source->getE(0);
    }
    spectra[d.node] = s;
  }
  Vxs.reset(new cvector((unsigned long)(ndriven * P)));
  int q = 0;
  for (strlist::cell* c = nodes ? nodes->head() : nullptr; c && q < nbanodes + ndriven;
       c = c->next, q++) {
    if (q < nbanodes) continue;
    const std::vector<complex>& s = spectra[c->str];
    for (int k = 0; k < P; k++) (*Vxs)((q - nbanodes) * P + k) = s[k];
  }
  drivenSamples(1.0);
}

// One-sided amplitudes into the two-sided layout of the iteration, then into time samples; every
// frequency but 0 Hz (positive entry 0) at alpha times its amplitude.
void hbsolver::drivenSamples(double alpha) {
  const int P = npos;
  cvector v(*Vxs);
  for (int i = 0; i < (int)v.size(); i++)
    if (i % P != 0) v(i) *= alpha;
  Vx.reset(expandVector(v, ndriven));
  VectorIFFT(*Vx, 1);
}

void hbsolver::fillMatrixNonLinear(cmatrix& jg, cmatrix& jc, cvector& id, cvector& qd,
                                   cvector& io, cvector& qo, int t) {
  const int N = nfreqs;
  for (circuit* c : nolcircuits) {
    int size = c->getSize();
    for (int i = 0; i < size; i++) {
      int r = c->getNode(i)->getNode() - 1;
      if (r < 0) continue;
      if (r >= nbanodes) continue;  // a driven node: the source takes the current
      int x = r * N + t;
      // The columns of driven nodes hold no unknowns: their part of the linearisation offsets,
      // taken at the known voltage, leaves the offsets again.
      complex gfix = 0.0, cfix = 0.0;
      double gsum = std::abs(c->getI(i)), csum = std::abs(c->getQ(i));
      for (int j = 0; j < size; j++) {
        int col = c->getNode(j)->getNode() - 1;
        if (col < 0) continue;
        const double vj = std::fabs(c->getV(j).real());
        gsum += std::abs(c->getY(i, j)) * vj;
        csum += std::abs(c->getQV(i, j)) * vj;
        if (col >= nbanodes) {
          double v = c->getV(j).real();
          gfix += c->getY(i, j) * v;
          cfix += c->getQV(i, j) * v;
          continue;
        }
        jg(x, col * N + t) += c->getY(i, j);
        jc(x, col * N + t) += c->getQV(i, j);
      }
      currentScale[(std::size_t)r] = std::fmax(currentScale[(std::size_t)r], gsum);
      chargeScale[(std::size_t)r] = std::fmax(chargeScale[(std::size_t)r], csum);
      id(x) -= c->getI(i);
      qd(x) -= c->getQ(i);
      io(x) += c->getGV(i) + c->getI(i) - gfix;
      qo(x) += c->getCV(i) + c->getQ(i) - cfix;
    }
  }
}

// ---------------------------------------------------------------- transforms

// One block of N values in place. Either direction would balance to the same spectra (the devices
// would see the same samples in another order); here the forward transform (sign +1) always takes
// the samples to the coefficients of exp(+j*2*pi*f*t), sample s of an axis at phase 2*pi*s/(2*H).
// The multi-dimensional transform counts its direction the other way round.
void hbsolver::transformBlock(complex* block, int sign) {
  double* data = reinterpret_cast<double*>(block);
  if (ndfreqs.size() <= 1)
    fourier::_fft_1d(data, nfreqs, sign);
  else
    fourier::_fft_nd(data, ndfreqs.data(), (int)ndfreqs.size(), -sign);
  if (sign > 0)
    for (int i = 0; i < 2 * nfreqs; i++) data[i] /= nfreqs;
}

void hbsolver::VectorFFT(cvector& v, int sign) {
  int blocks = nfreqs > 0 ? (int)v.size() / nfreqs : 0;
  for (int b = 0; b < blocks; b++) transformBlock(v.getData() + (std::size_t)b * nfreqs, sign);
}

void hbsolver::VectorIFFT(cvector& v, int sign) { VectorFFT(v, -sign); }

// The product of two signals at the samples is the convolution of their spectra over the grid,
// every axis taken round: block entry (i, k) holds the spectrum at the grid point i - k.
void hbsolver::MatrixFFT(cmatrix& m) {
  const int N = nfreqs, blocks = nfreqs > 0 ? m.getRows() / nfreqs : 0;
  cvector v((unsigned long)N);
  for (int a = 0; a < blocks; a++)
    for (int b = 0; b < blocks; b++) {
      for (int k = 0; k < N; k++) v(k) = m(a * N + k, b * N + k);
      VectorFFT(v, 1);
      for (int i = 0; i < N; i++)
        for (int k = 0; k < N; k++) m(a * N + i, b * N + k) = v(difference(i, k));
    }
}

// ---------------------------------------------------------------- balance and Newton step

// J = Jg + j*2*pi*f*Jc + Yb, where an entry's block holds nodes Q times the devices' rows.
void hbsolver::calcJacobian() {
  const int N = nfreqs, n = bn(), B = nbanodes;
  for (int x = 0; x < n; x++) {
    const complex w = (*W)(x % N);
    const bool plain = qindex[x % N] < 0;
    for (int y = 0; y < n; y++)
      (*J)(x, y) = plain ? (*Jg)(x, y) + w * (*Jc)(x, y) + (*Yb)(x, y)
                         : (*Jg)(x, y) + w * (*Jc)(x, y);
  }
  std::vector<complex> rows;
  for (int k = 0; k < N; k++) {
    if (qindex[k] < 0) continue;
    const cmatrix& q = Qk[(std::size_t)qindex[k]];
    rows.assign((std::size_t)B * n, 0.0);
    for (int a = 0; a < B; a++)
      for (int b = 0; b < B; b++) {
        const complex f = q(a, b);
        if (f == 0.0) continue;
        complex* to = &rows[(std::size_t)a * n];
        for (int y = 0; y < n; y++) to[y] += f * (*J)(b * N + k, y);
      }
    for (int a = 0; a < B; a++)
      for (int y = 0; y < n; y++) (*J)(a * N + k, y) = rows[(std::size_t)a * n + y] + (*Yb)(a * N + k, y);
  }
}

// The balance at every row: Eb = P V + Q Inon + r, a current at a free node's row (Ilin being
// all of it but the node's own device current) and a voltage at a held one's; R the Newton
// right-hand side -r + Q (Io + j*2*pi*f*Qo).
void hbsolver::solveHB() {
  const int N = nfreqs, B = nbanodes;
  linearScale.assign((std::size_t)bn(), 0.0);
  for (int i = 0; i < bn(); i++) (*Inon)(i) = (*W)(i % N) * (*Qd)(i) + (*Id)(i);
  for (int a = 0; a < B; a++)
    for (int j = 0; j < N; j++) {
      int i = a * N + j;
      // Yb couples only equal transform indices: its blocks are diagonal.
      complex il = (*Is)(i);
      double scale = std::abs(il);
      for (int b = 0; b < B; b++) {
        const complex term = (*Yb)(i, b * N + j) * (*V)(b * N + j);
        il += term;
        scale += std::abs(term);
      }
      const complex w = (*W)(j);
      if (qindex[j] < 0) {
        (*R)(i) = -(*Is)(i) + (*Io)(i) + w * (*Qo)(i);
      } else {
        const cmatrix& q = Qk[(std::size_t)qindex[j]];
        complex r = -(*Is)(i);
        for (int b = 0; b < B; b++) {
          const complex f = q(a, b);
          if (f == 0.0) continue;
          const int x = b * N + j;
          r += f * ((*Io)(x) + w * (*Qo)(x));
          if (b == a && !heldRow[i]) continue;  // the node's own device current
          il += f * (*Inon)(x);
          scale += std::abs(f * (*Inon)(x));
        }
        (*R)(i) = r;
      }
      linearScale[(std::size_t)i] = scale;
      (*Ilin)(i) = il;
      (*Eb)(i) = heldRow[i] ? il : il + (*Inon)(i);
    }
}

// Written so that a value that is not a number never passes. A balance may also miss by what
// rounding leaves of the terms it is formed from: a node that only a device's internal short
// (a conductance of 1e6 S, say) ties to a terminal carries a residual of about 1e-16 of the
// conductance times the voltage, far above iabstol, which no Newton step can remove (there the
// linear current is 0, so the relative test cannot pass either).
bool hbsolver::checkBalance() {
  double iabstol = getPropertyDouble("iabstol"), vabstol = getPropertyDouble("vabstol");
  double reltol = getPropertyDouble("reltol");
  const int N = nfreqs;
  for (int i = 0; i < bn(); i++) {
    complex v = (*V)(i), il = (*Ilin)(i), in = (*Inon)(i);
    if (!(modulus(v - (*Vp)(i)) < vabstol + reltol * modulus(v))) return false;
    // A held node's row is a voltage equation: met to the voltage tolerance.
    if (heldRow[(std::size_t)i]) {
      const double floor = roundingShare * linearScale[(std::size_t)i];
      if (!(modulus((*Eb)(i)) < vabstol + reltol * modulus(v) + floor)) return false;
      continue;
    }
    if (il != in) {
      const std::size_t a = (std::size_t)(i / N);
      const double floor =
          roundingShare * (currentScale[a] + modulus((*W)(i % N)) * chargeScale[a] +
                           linearScale[(std::size_t)i]);
      double s = modulus(il + in), q = modulus((il + in) / (il - in));
      if (!(s < iabstol + floor) && !(2 * q < reltol)) return false;
    }
  }
  return true;
}

bool hbsolver::solveVoltages(bool quiet) {
  *Vp = *V;
  exception* before = estack.top();
  eqnsys<complex> eqns;
  eqns.setAlgo(ALGO_LU_DECOMPOSITION_CROUT);
  eqns.passEquationSys(J.get(), V.get(), R.get());
  eqns.solve();
  *Vt = *V;
  const pivots found = pivotsSince(before, 0, 0);
  if (quiet) return found == pivots::found;
  return solved(found, "NR iteration");
}

// ---------------------------------------------------------------- final solution and results

bool hbsolver::finalSolution(const cvector* balanced) {
  const int P = npos;
  int n = Ax->rows(), M = Ax->size();
  cvector b(*Bx), bj((unsigned long)M);
  X.reset(new cvector((unsigned long)(nnodes * P)));
  if (balanced) imposeBalanced(*Ax, b, *balanced, *Inon);
  if (n <= 0) return true;
  // The extended A couples equal frequency indices only. The free balanced nodes are fixed and
  // the held ones driven: a zero pivot at another node is a floating one.
  pivots found = solveBlocks(*Ax, nbanodes, nnodes, [&](int j, const blocksolve& solve) {
    for (int k = 0; k < M; k++) bj(k) = b(k * P + j);
    const cvector& x = solve(bj);
    for (int k = 0; k < nnodes; k++) (*X)(k * P + j) = x(k);
  });
  return solved(found, "final AC analysis") && finiteSolution();
}

// A solve of finite equations can still overflow (1e308 V over 1e-10 Ohm): the run fails naming
// the first node and frequency without a finite voltage.
bool hbsolver::finiteSolution() const {
  const int P = npos;
  int k = 0;
  for (strlist::cell* c = nodes ? nodes->head() : nullptr; c; c = c->next, k++)
    for (int j = 0; j < P; j++) {
      const complex v = (*X)(k * P + j);
      if (std::isfinite(v.real()) && std::isfinite(v.imag())) continue;
      char at[64];
      std::snprintf(at, sizeof at, " at %g Hz", posfreqs[j]);
      reportNonFinite(std::string("the voltage at `") + (c->str ? c->str : "") + "'", at, false);
      logprint(0, "ERROR: %s: harmonic balance analysis failed\n", getName());
      return false;
    }
  return true;
}

void hbsolver::calc(hbsolver* self) {
  for (circuit* c = self->subnet->getRoot(); c; c = c->getNext()) c->calcHB(self->frequency);
}

void hbsolver::initHB() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) c->initHB();
}

void hbsolver::initDC() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) c->initDC();
}

} // namespace tevo
