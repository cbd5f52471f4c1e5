// The file-driven current source, netlist type "Ifile": I(0) = +G y(t - T), I(1) = -G y(t - T)
// in the current vector in the transient analysis, y the samples of the data file "File"
// (see fileSamples in vfile.h). DC, AC and S-parameters: an open. The net's source factor does
// not apply. The file is loaded once per source; a source without samples gives 0.
#ifndef TEVO_COMPONENTS_IFILE_H
#define TEVO_COMPONENTS_IFILE_H

#include "circuit/circuit.h"
#include "components/sources/vfile.h"
#include "circuit/module.h"

namespace tevo {

class ifile : public circuit {
public:
  ifile();
  static circuit* create() { return new ifile(); }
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
