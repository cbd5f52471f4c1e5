// The file-driven voltage source's definition record and stage operations, and the sample
// loading it shares with the file-driven current source (conventions in vfile.h).
#include "components/sources/vfile.h"

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <string>

#include <sys/stat.h>

#include "data/dataset.h"
#include "data/exception.h"
#include "data/exceptionstack.h"
#include "data/interpolator.h"
#include "data/logging.h"

namespace tevo {

namespace {

property_t required[] = {
    {"File", PROP_STR, {0, "vfile.dat"}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
property_t optional[] = {
    {"Interpolator", PROP_STR, {0, "linear"}, {'.', 0, 0, '.', {"hold", "linear", "cubic", nullptr}}},
    {"Repeat", PROP_STR, {0, "no"}, {'.', 0, 0, '.', {"yes", "no", nullptr}}},
    {"G", PROP_REAL, {1, PROP_NO_STR}, PROP_NO_RANGE},
    {"T", PROP_REAL, {0, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};

// A property string; empty when the property is missing.
std::string text(const circuit& c, const char* key) {
  const char* s = c.getPropertyString(key);
  return s ? s : "";
}

bool endsWithDat(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".dat") == 0;
}

// Directories, devices and pipes are no data files (a pipe would block the reader); a path
// that does not exist is left to the reader, which reports it.
bool regularOrMissing(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || S_ISREG(st.st_mode)) return true;
  logprint(0, "error loading `%s': %s\n", path, std::strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  return false;
}

} // namespace

fileSamples::~fileSamples() {
  delete data;
  delete inter;
}

void fileSamples::prepare(const circuit& c, const char* what) {
  std::string kind = text(c, "Interpolator");
  if (kind == "linear") interpolType = INTERPOL_LINEAR;
  else if (kind == "cubic") interpolType = INTERPOL_CUBIC;
  else if (kind == "hold") interpolType = INTERPOL_HOLD;
  std::string rep = text(c, "Repeat");
  if (rep == "no") repeat = REPEAT_NO;
  else if (rep == "yes") repeat = REPEAT_YES;
  if (!data) load(c, what);
  if (inter) return;
  // Without samples the source has no waveform: the analysis must fail, not run on 0 V.
  exception* e = new exception(8);
  e->setText("%s source `%s' has no samples from `%s'", what, c.getName(), text(c, "File").c_str());
  estack.push(e);
}

void fileSamples::load(const circuit& c, const char* what) {
  std::string file = text(c, "File");
  const char* path = file.c_str();
  if (!regularOrMissing(path)) return;
  data = endsWithDat(path) ? dataset::load(path) : dataset::load_csv(path);
  if (!data) return;
  vector* y = data->getVariables();
  if (data->countVariables() == 1 && data->countDependencies() == 1 && y && y->getSize() > 0) {
    inter = new interpolator();
    inter->rvectors(y, data->getDependencies());
    inter->prepare(interpolType, repeat, DATA_RECTANGULAR);
  } else {
    logprint(0,
             "ERROR: file `%s' must have time as an independent and the %s source samples as "
             "dependents\n",
             path, what);
  }
}

double fileSamples::value(double t) const { return inter ? inter->rinterpolate(t) : 0.0; }

double fileSamples::nextCorner(double t) const {
  if (!inter || interpolType == INTERPOL_CUBIC) return INFINITY;
  if (interpolType != INTERPOL_HOLD) return inter->nextAbscissa(t);
  // the time before the first sample after t + its rounding, which a step may end on
  const double held = inter->nextAbscissa(std::nextafter(t, INFINITY));
  return circuit::cornerBefore(held);
}

define_t vfile::cirdef = {"Vfile", 2, 0, 0, 0, required, optional};

vfile::vfile() : circuit(2) {
  type = kind::vfile;
  setVSource(true);
  setVoltageSources(1);
}

void vfile::prepare() { samples.prepare(*this, "voltage"); }

void vfile::initSP() {
  allocMatrixS();
  setS(0, 1, 1.0);
  setS(1, 0, 1.0);
}

void vfile::initDC() {
  allocMatrixMNA();
  voltageSource(0, 0, 1);
  prepare();
  setE(0, 0.0);
}

void vfile::initAC() {
  initDC();
  setE(0, 0.0);
}

void vfile::initTR() {
  G = getPropertyDouble("G");
  T = getPropertyDouble("T");
  initDC();
}

void vfile::calcTR(double t) {
  double y = samples.value(t - T);
  setE(0, G * y);
}

} // namespace tevo
