// The file-driven voltage source, netlist type "Vfile": voltage source 0 drives V(terminal 0) -
// V(terminal 1) = "G" x y(t - "T") in the transient analysis, y the samples of the data file
// "File" (one independent vector, time in seconds, and one dependent vector) interpolated as
// "Interpolator" says and repeated when "Repeat" is "yes". DC and AC: 0 V (a short);
// S-parameters: a through connection. The net's source factor does not apply. The file is loaded
// once per source; a source without usable samples fails the analysis that sets it up.
#ifndef TEVO_COMPONENTS_VFILE_H
#define TEVO_COMPONENTS_VFILE_H

#include "circuit/circuit.h"
#include "circuit/module.h"

namespace tevo {

class dataset;
class interpolator;

// The samples of a file-driven source: the loaded dataset and its interpolator.
struct fileSamples {
  dataset* data = nullptr;
  int repeat = 0;       // REPEAT_NO or REPEAT_YES
  int interpolType = 0; // INTERPOL_LINEAR, INTERPOL_CUBIC or INTERPOL_HOLD
  interpolator* inter = nullptr;

  fileSamples() = default;
  fileSamples(const fileSamples&) = delete;
  fileSamples& operator=(const fileSamples&) = delete;
  ~fileSamples();

  // Reads the settings of c and loads its "File" once; what names the samples in the messages
  // ("voltage" or "current"). Without usable samples it pushes an exception of code 8, which
  // fails the analysis that set the source up.
  void prepare(const circuit& c, const char* what);
  // The interpolated sample at time t; 0 without samples.
  double value(double t) const;
  // The first corner of the interpolated samples after t: every sample of straight lines, the
  // time before each of held ones; none between those of a cubic spline.
  double nextCorner(double t) const;

private:
  void load(const circuit& c, const char* what);
};

class vfile : public circuit {
public:
  vfile();
  static circuit* create() { return new vfile(); }
  static define_t* definition() { return &cirdef; }

  void prepare();
  void initSP() override;
  void initDC() override;
  void initAC() override;
  void initTR() override;
  void calcTR(double t) override;
  double nextCorner(double t) const override { return T + samples.nextCorner(t - T); }

private:
  fileSamples samples;
  static define_t cirdef;
  double G = 0, T = 0;  // gain "G" and delay "T" (seconds), as initTR reads them
};

} // namespace tevo

#endif
