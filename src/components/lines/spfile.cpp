// The S-parameter file device: its definition record, the loading of its file, the table of
// interpolated series, the expansion to all terminals and the stages (conventions in spfile.h).
// Its noise is in spfile_noise.cpp.
#include "components/lines/spfile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "components/rf/rfstages.h"
#include "data/dataset.h"
#include "data/interpolator.h"
#include "data/logging.h"
#include "data/matvec.h"
#include "data/vector.h"

namespace tevo {

namespace {

property_t required[] = {
    {"File", PROP_STR, {0, "spfile.snp"}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Data", PROP_STR, {0, "polar"}, {'.', 0, 0, '.', {"rectangular", "polar", nullptr}}},
    {"Interpolator", PROP_STR, {0, "linear"}, {'.', 0, 0, '.', {"linear", "cubic", nullptr}}},
    {"Temp", PROP_REAL, {26.85, PROP_NO_STR}, {'[', -273.15, 0, '.', {nullptr}}},
    {"duringDC", PROP_STR, {0, "open"},
     {'.', 0, 0, '.', {"open", "short", "shortall", "unspecified", nullptr}}},
    PROP_NO_PROP,
};

// A grounded terminal reflects -1, which makes 1 - r equal to 2 in the formulas below. Expansion
// and reduction have to share this value, or the one no longer undoes the other.
const double r = -1;  // reflection of the connection that closes the reference terminal

bool named(const char* s, const char* name) { return s && std::strcmp(s, name) == 0; }

} // namespace

// ---------------------------------------------------------------- series

spfile_vector::spfile_vector() = default;
// Defined here because the header only forward-declares interpolator, and unique_ptr can delete it
// only where the type is complete.
spfile_vector::~spfile_vector() = default;

// Keeps bare pointers to both vectors, so the dataset has to stay alive as long as the series is
// used. Calling it again replaces the interpolator.
void spfile_vector::prepare(vector* v, vector* x, bool real, int type, int domain) {
  values = v;
  axis = x;
  realValued = real ? 1 : 0;
  interpolation.reset(new interpolator());
  if (real) {
    interpolation->rvectors(values, axis);
    interpolation->prepare(type, REPEAT_NO, domain | DATA_REAL);
  } else {
    interpolation->cvectors(values, axis);
    interpolation->prepare(type, REPEAT_NO, domain | DATA_COMPLEX);
  }
}

// A real series comes back with a zero imaginary part, so the noise code can take real() of it.
std::complex<double> spfile_vector::interpolate(double frequency) {
  if (!interpolation) return 0.0;
  if (realValued) return interpolation->rinterpolate(frequency);
  return interpolation->cinterpolate(frequency);
}

// ---------------------------------------------------------------- loading and the table

define_t spfile::cirdef = {"SPfile", -1, 0, 0, 0, required, optional};

spfile::spfile() : circuit() {
  type = kind::spfile;
  // The definition record names no terminal count (-1), so the count comes from getSize(), and
  // ports() is one less.
  setVariableSized(true);
}

// The dataset owns the vectors that frequencies, noiseFrequencies and the series point to.
spfile::~spfile() { delete fileData; }

// Only a regular file of a sane size goes to the reader: a folder, a pipe or a device would
// block it or feed it without end. A missing file is the reader's to report.
bool spfile::loadFile(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      logprint(0, "error loading `%s': %s\n", path,
               S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
      return false;
    }
    // The limit itself still passes: 268435456 bytes are read, one byte more is refused.
    if (st.st_size > maxFileSize) {
      logprint(0, "error loading `%s': %s (%lld bytes, at most %ld)\n", path,
               std::strerror(EFBIG), (long long)st.st_size, maxFileSize);
      return false;
    }
  }
  // A failed load leaves fileData null, so the next set-up tries the file again.
  fileData = dataset::load_touchstone(path);
  return fileData != nullptr;
}

// Properties are read at each set-up, while the dataset and the table are kept once they exist.
// "Data" and "Interpolator" have to be read before createIndex, which hands them to the
// interpolators. A refused file leaves entries or frequencies null, so hasTable() is false and
// calcSP and calcAC do nothing.
bool spfile::prepare(const char* analysis) {
  const char* data = getPropertyString("Data");
  if (named(data, "rectangular")) dataDomain = DATA_RECTANGULAR;
  else if (named(data, "polar")) dataDomain = DATA_POLAR;
  const char* kind = getPropertyString("Interpolator");
  if (named(kind, "linear")) interpolationType = INTERPOL_LINEAR;
  else if (named(kind, "cubic")) interpolationType = INTERPOL_CUBIC;
  T = celsius2kelvin(getPropertyDouble("Temp"));
  const char* file = getPropertyString("File");
  if (!file) file = "";

  bool ok = fileData || loadFile(file);
  if (ok) {
    // The truncated root ignores the noise series beside the matrix entries: a two-port with Rn,
    // Fmin and Sopt has 4 + 3 = 7 variables, and the root 2.65 becomes 2.
    int found = (int)std::sqrt((double)fileData->countVariables());
    if (found != ports()) {
      logprint(0, "ERROR: file `%s' specifies a %d-port, `%s' requires a %d-port\n", file, found,
               getName(), ports());
      ok = false;
    }
  }
  if (ok && !entries) createIndex();
  if (ok && !frequencies) {
    logprint(0, "ERROR: file `%s' contains no `frequency' vector\n", file);
    ok = false;
  }
  if (!ok) refuseAnalysis(*this, cirdef.type, analysis, "no usable data from `%s'", file);
  return ok;
}

// The axes are looked up first because the series prepared in the second loop need them.
void spfile::createIndex() {
  for (vector* v = fileData->getDependencies(); v; v = v->getNext()) {
    if (named(v->getName(), "frequency")) frequencies = v;
    else if (named(v->getName(), "nfreq")) noiseFrequencies = v;
  }
  const int N = getSize();
  // The table has a stride of N = n + 1 although only n rows and columns are filled: in a
  // two-port, row 1, column 0 is at index 3. Readers have to use the same stride. An entry the
  // file does not supply stays unprepared and reads as 0.
  entries.reset(new spfile_vector[(size_t)(N * N)]);
  // Without a noise axis the series exists but stays unprepared, which is why hasNoise() tests
  // noiseFrequencies as well as the three pointers.
  auto series = [this](std::unique_ptr<spfile_vector>& s, vector* v, bool real) {
    s.reset(new spfile_vector());
    if (noiseFrequencies) s->prepare(v, noiseFrequencies, real, interpolationType, dataDomain);
  };
  for (vector* v = fileData->getVariables(); v; v = v->getNext()) {
    const char* name = v->getName();
    int row, column;
    if (char* prefix = matvec::isMatrixVector(name, row, column)) {
      std::free(prefix);
      // an entry outside the n x n matrix has no place in the table
      if (row < 0 || column < 0 || row >= ports() || column >= ports()) continue;
      spfile_vector& e = entries[(size_t)(row * N + column)];
      e.row = row;
      e.column = column;
      if (frequencies) e.prepare(v, frequencies, false, interpolationType, dataDomain);
      // The first letter of the entry's name (S, Y, Z, G or H) selects the conversion in
      // getInterpolMatrixS; the last entry stored decides for the whole matrix.
      parameterKind = name[0];
    } else if (named(name, "Rn")) {
      series(rnSeries, v, true);
    } else if (named(name, "Fmin")) {
      series(fminSeries, v, true);
    } else if (named(name, "Sopt")) {
      series(soptSeries, v, false);
    }
  }
}

// Interpolation works on the parameters as the file states them, and the conversion to S follows
// at each frequency. S data pass through unchanged.
matrix spfile::getInterpolMatrixS(double frequency) {
  const int n = ports(), N = getSize();
  matrix m(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) m(i, j) = entries[(size_t)(i * N + j)].interpolate(frequency);
  switch (parameterKind) {
  case 'Y': return ytos(m, complex(50));
  case 'Z': return ztos(m, complex(50));
  case 'G': return gtos(m, complex(50), complex(50));
  case 'H': return htos(m, complex(50), complex(50));
  default: return m;
  }
}

// ---------------------------------------------------------------- expansion

matrix spfile::expandSParaMatrix(const matrix& s) {
  // The sums over rows, columns and the whole matrix are all the border needs. It is fixed by the
  // demand that each row and column of the result sums to 1: a voltage common to all terminals
  // drives no current, and the currents add up to zero.
  const int n = s.getRows(), N = n + 1;
  complex sum = 0.0;
  std::vector<complex> rows((size_t)n, 0.0), cols((size_t)n, 0.0);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      sum += s(i, j);
      rows[(size_t)i] += s(i, j);
      cols[(size_t)j] += s(i, j);
    }
  matrix t(N);
  // The corner comes first, since k and the border depend on it. For a matched one-port, s = 0 and
  // N = 2, it is (0 + 2 + 1 - 2) / (1 + 2) = 1/3; k is then 2/3 and both border entries are 2/3.
  // The inner entry becomes 0 + (4/9) / (4/3) = 1/3, which is the matrix of a 50 ohm resistor
  // between two terminals.
  t(n, n) = (sum + 2.0 - r - (double)N) / ((1 - N * r) - sum);
  complex k = (1.0 - r * t(n, n)) / (1 - r);
  for (int i = 0; i < n; i++) t(i, n) = k * (1.0 - rows[(size_t)i]);
  for (int j = 0; j < n; j++) t(n, j) = k * (1.0 - cols[(size_t)j]);
  // This takes back what the closed reference adds to the inner block, so it needs the finished
  // border.
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) t(i, j) = s(i, j) - r * t(i, n) * t(n, j) / (1.0 - r * t(n, n));
  return t;
}

// Adds the path through the closed last port to each entry. The resistor above returns to its
// one-port: 1/3 - (4/9) / (4/3) = 0.
matrix spfile::shrinkSParaMatrix(const matrix& s) {
  const int N = s.getRows(), n = N - 1;
  matrix t(n);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      t(i, j) = s(i, j) + r * s(i, n) * s(n, j) / (1.0 - r * s(n, n));
  return t;
}

// ---------------------------------------------------------------- stages

void spfile::initSP() {
  allocMatrixS();
  prepare("S-parameter");
}

void spfile::calcSP(double frequency) {
  if (hasTable()) setMatrixS(expandSParaMatrix(getInterpolMatrixS(frequency)));
}

// The S matrix is allocated here too, because calcAC has calcSP fill it and then stamps from it.
void spfile::initAC() {
  setVoltageSources(getSize());
  setInternalVoltageSource(true);
  allocMatrixMNA();
  allocMatrixS();
  prepare("AC");
}

void spfile::calcAC(double frequency) {
  if (!hasTable()) return;
  calcSP(frequency);
  stampScattering(*this, getMatrixS(), z0);
}

void spfile::initTR() { initDC(); }

// "short" joins the signal terminals, "shortall" the reference too; anything else is open.
void spfile::initDC() {
  // The file is not touched here, so a DC analysis runs even where the file cannot be used.
  const char* mode = getPropertyString("duringDC");
  const int n = ports();
  int sources = 0;
  if (named(mode, "short")) sources = n > 0 ? n - 1 : 0;
  else if (named(mode, "shortall")) sources = n > 0 ? n : 0;
  setVoltageSources(sources);
  setInternalVoltageSource(false);
  allocMatrixMNA();
  // For a two-port, "short" gives one source from terminal 0 to 1 and leaves the reference free;
  // "shortall" gives two, from 0 and from 1 to terminal 2.
  const int neg = named(mode, "short") ? n - 1 : n;
  for (int i = 0; i < sources; i++) voltageSource(i, i, neg, 0.0);
}

} // namespace tevo
