// The AC analysis: its definition record, the frequency loop, the noise correlation matrix of the
// net and the adjoint noise solve, and the saving of one frequency point.
//
// Noise: the circuits' noise matrices hold current correlations normalised to kB * 290 K. For
// solution entry i the transposed system A^T t = -e_i gives the transfer t of every injected
// noise current to that entry, so t C t^H is its unscaled noise power.
#include "analyses/acsolver.h"

#include <cmath>
#include <cstring>

#include "analyses/finitesolution.h"
#include "circuit/circuit.h"
#include "data/dataset.h"
#include "data/exceptionstack.h"
#include "data/logging.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "circuit/nodelist.h"
#include "data/sweep.h"
#include "data/vector.h"
#include "util/cnumber.h"

namespace tevo {

using complex = std::complex<double>;

namespace {

property_t ac_required[] = {
    {"Type", PROP_STR, {0, "lin"}, {'.', 0, 0, '.', {"lin", "log", "list", "const", nullptr}}},
    PROP_NO_PROP,
};

property_t ac_optional[] = {
    {"Noise", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"Start", PROP_REAL, {1e9, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Stop", PROP_REAL, {1e10, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"Points", PROP_INT, {10, PROP_NO_STR}, {'[', 2, 0, '.', {nullptr}}},
    {"Values", PROP_LIST, {10, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

// sqrt(kB * 290 K): turns the normalised noise back into V/sqrt(Hz) and A/sqrt(Hz).
const double noise_scale = std::sqrt(4.0038865196000005e-21);

} // namespace

define_t acsolver::anadef = {"AC", 0, 1, 0, 0, ac_required, ac_optional};

acsolver::acsolver() : nasolver<complex>() {
  type = ANALYSIS_AC;
  setDescription("AC");
}

acsolver::acsolver(const std::string& name) : nasolver<complex>(name) {
  type = ANALYSIS_AC;
  setDescription("AC");
}

acsolver::acsolver(const acsolver& o) : nasolver<complex>(o), noiseEnabled(o.noiseEnabled) {
  if (o.frequencySweep) frequencySweep = new sweep(*o.frequencySweep);
  if (o.noiseLevels) noiseLevels = new tvector<double>(*o.noiseLevels);
}

acsolver::~acsolver() {
  delete frequencySweep;
  delete noiseLevels;
}

int acsolver::solve() {
  runs++;
  const char* noise = getPropertyString("Noise");
  noiseEnabled = noise && std::strcmp(noise, "yes") == 0;

  init();
  if (setupFailed()) return -1;
  setCalculation(calc);
  reportsCircuits = true;
  solve_pre();

  // Every point saves a value of each node and source, twice with noise.
  double results = (countNodes() + countVoltageSources()) * (noiseEnabled ? 2 : 1);
  if (!frequencySweep) frequencySweep = createSweep("acfrequency", results * sizeof(complex));
  // none: refused with its reason, or a netlist that bypassed the checker
  if (!frequencySweep) {
    solve_post();
    return -1;
  }

  bool failed = false;
  int points = frequencySweep->getSize();
  resultPoints = points;
  // The small-signal equations of the circuits do not read the solution; only probes do.
  solutionToCircuits = anyCircuit([](const circuit* c) { return c->isProbe(); });
  frequencySweep->reset();
  gatherResults(true);  // nothing reads the results before the sweep ends
  for (int i = 0; i < points; i++) {
    frequency = frequencySweep->next();
    showProgress(i, points);
    solverCode = ALGO_LU_DECOMPOSITION_CROUT;
    refused = false;
    const int solved = solve_linear();
    // A circuit without equations or noise at this frequency has said why (the solve printed
    // its record): nothing after it could be a number.
    if (refused) {
      estack.print();
      logprint(0, "ERROR: %s: %s analysis failed\n", getName(), description.c_str());
      failed = true;
      break;
    }
    // The first point without a solution is reported; the same failure at later frequencies
    // would only repeat it.
    if (solved != 0) {
      if (!failed)
        setupFailed();
      else
        while (estack.top()) estack.pop();
      failed = true;
    } else if (!finiteSolution(*this, util::sformat(" at %g Hz", frequency), true)) {
      // an overflow, or equations without numbers: nothing after it could be a number either
      logprint(0, "ERROR: %s: %s analysis failed\n", getName(), description.c_str());
      failed = true;
      break;
    }
    // The noise solve of a net whose noise overflows has said why.
    if (noiseEnabled && !solve_noise()) {
      estack.print();
      logprint(0, "ERROR: %s: %s analysis failed\n", getName(), description.c_str());
      failed = true;
      break;
    }
    saveAllResults(frequency);
  }
  gatherResults(false);

  solve_post();
  endProgress(!failed);
  return failed ? -1 : 0;
}

void acsolver::init() {
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (c->isNonLinear()) c->calcOperatingPoints();
    c->initAC();
    if (noiseEnabled) c->initNoiseAC();
  }
}

void acsolver::calc(acsolver* self) {
  const double f = self->frequency;
  const bool noise = self->noiseEnabled;
  bool refused = false;
  // A circuit that cannot work at f (code 8) or found no value (code 6) refuses; the solver's
  // own records come from the solve.
  self->eachCircuit([f, noise, &refused](circuit* c) {
    const exception* before = estack.top();
    c->calcAC(f);
    const exception* now = estack.top();
    refused = refused || (now != before && (now->getCode() == 8 || now->getCode() == 6));
    if (!noise) return;
    before = estack.top();
    c->calcNoiseAC(f);
    refused = refused || estack.top() != before;
  });
  self->refused = self->refused || refused;
}

bool acsolver::solve_noise() {
  int n = countNodes() + countVoltageSources();
  tvector<complex> keep = *x;
  createNoiseMatrix();
  // A later run may number a different net; the levels follow its size.
  if (noiseLevels && (int)noiseLevels->size() != n) {
    delete noiseLevels;
    noiseLevels = nullptr;
  }
  if (!noiseLevels) noiseLevels = new tvector<double>((unsigned long)n);

  createMatrix();
  transposeMatrix();
  solverCode = ALGO_LU_FACTORIZATION_CROUT;
  exception* before = estack.top();
  runMNA();
  takeZeroPivots(before);

  rebuildMatrix = 0;
  convHelper = CONV_None;
  solverCode = ALGO_LU_SUBSTITUTION_CROUT;
  for (int i = 0; i < n; i++) {
    z->set(complex(0.0));
    (*z)(i) = -1.0;
    runMNA();
    // A sum of squares: below zero it is what rounding leaves of a difference of nearly equal
    // transfers (a node that a huge resistance all but isolates), and so nothing.
    double power = noisePower(*x).real();
    (*noiseLevels)(i) = power > 0 ? std::sqrt(power) : power == power ? 0.0 : power;
  }
  *x = keep;
  // An overflowing noise is named where it is infinite; the entries it leaves without a number
  // (an infinite transfer times a zero density) follow from it.
  int worst = -1;
  for (int i = 0; i < n; i++) {
    double v = (*noiseLevels)(i) * noise_scale;
    if (std::isinf(v)) {
      worst = i;
      break;
    }
    if (std::isnan(v) && worst < 0) worst = i;
  }
  if (worst < 0) return true;
  logprint(0, "ERROR: %s: the noise at `%s' has no finite value at %g Hz\n", getName(),
           entryName(worst).c_str(), frequency);
  return false;
}

std::string acsolver::entryName(int i) const {
  int N = countNodes();
  if (i < N) return nodeList->get(i);
  const circuit* s = findVoltageSource(i - N);
  return s ? s->getName() : "";
}

// The transposed matrix is singular exactly where the AC matrix of this frequency is, and the
// AC solve has reported that already (a floating node warned of, a source conflict failing the
// run); the factorisation went on with a tiny pivot in the same way. Its own records of zero
// pivots would only repeat that report, and left on the stack they would fail the run later.
void acsolver::takeZeroPivots(const exception* before) {
  while (exception* e = estack.top()) {
    if (e == before || e->getCode() != 5) break;
    estack.pop();
  }
}

void acsolver::saveAllResults(double freq) {
  vector* f = data->findDependency("acfrequency");
  if (!f) {
    f = new vector("acfrequency");
    data->addDependency(f);
  }
  if (runs == 1) f->add(complex(freq, 0.0));
  saveResults("v", "i", 0, f);
  if (noiseEnabled) saveNoiseResults(f);
}

// The unscaled noise level of the node called name, 0 for ground or an unknown node.
double acsolver::nodeNoise(const std::string& name) const {
  int nr = getNodeNr(name);
  return nr >= 1 && nr <= (int)noiseLevels->size() ? (*noiseLevels)(nr - 1) : 0.0;
}

void acsolver::saveNoiseResults(vector* f) {
  int n = countNodes() + countVoltageSources();
  for (int i = 0; i < n; i++) (*x)(i) = std::abs((*noiseLevels)(i) * noise_scale);
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (!c->isProbe()) continue;
    double na = c->getSize() > 0 ? nodeNoise(c->getNode(0)->getName()) : 0.0;
    double nb = c->getSize() > 1 ? nodeNoise(c->getNode(1)->getName()) : 0.0;
    c->setOperatingPoint("Vr", std::abs((na - nb) * noise_scale));
    c->setOperatingPoint("Vi", 0.0);
  }
  saveResults("vn", "in", 0, f);
}

} // namespace tevo
