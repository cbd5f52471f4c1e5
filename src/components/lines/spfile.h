// The n-port from a Touchstone file, netlist type "SPfile", with the noise of a two-port file.
//
// Conventions: the netlist line gives n + 1 terminals: 0 .. n-1 are the signal terminals of
// ports 1 .. n, terminal n is the common reference of all ports. "File" names the Touchstone
// file (used as given, relative to the working folder); it is read once, at the first
// S-parameter or AC set-up, and only when it is a regular file of at most maxFileSize bytes.
// Every tabulated series is interpolated over frequency ("Interpolator" linear or cubic, "Data"
// rectangular or polar), extrapolated beyond the table from its ends; Y, Z, G and H data become
// S at 50 ohms, and the n-port matrix is expanded to all n + 1 terminals by closing the
// reference with reflection -1. AC puts that matrix into the nodal system through one voltage
// source per terminal, so a file of ideal connections stays finite; DC and transient see the
// fixed substitute "duringDC" chooses. A two-port's noise parameters (Fmin, Sopt, Rn, over
// their own frequencies) give its noise-wave correlation, in S form for the S-parameter
// analysis and on the voltage-source rows (4 z0 Cs) for the AC analysis. A file that cannot be
// used (not found, not a regular file, too large, rejected, of another port count, without
// frequencies) fails the analysis after its message.
#ifndef TEVO_COMPONENTS_SPFILE_H
#define TEVO_COMPONENTS_SPFILE_H

#include <complex>
#include <memory>
#include <string>

#include "circuit/circuit.h"
#include "circuit/module.h"
#include "data/matrix.h"

namespace tevo {

class dataset;
class interpolator;
class vector;

// One tabulated series (a matrix entry or a noise parameter) with its interpolator.
class spfile_vector {
public:
  spfile_vector();
  ~spfile_vector();
  spfile_vector(const spfile_vector&) = delete;
  spfile_vector& operator=(const spfile_vector&) = delete;

  void prepare(vector* values, vector* axis, bool realValued, int interpolationType,
               int dataDomain);
  // 0 for a series that was never prepared.
  std::complex<double> interpolate(double frequency);

  vector* values = nullptr;  // owned by the dataset
  vector* axis = nullptr;    // owned by the dataset
  int realValued = 1;
  std::unique_ptr<interpolator> interpolation;
  int row = 0, column = 0;
};

class spfile : public circuit {
public:
  using complex = std::complex<double>;
  static const long maxFileSize = 256L << 20;  // bytes

  spfile();
  ~spfile() override;
  static circuit* create() { return new spfile(); }
  static define_t* definition() { return &cirdef; }

  void initSP() override;
  void calcSP(double frequency) override;
  void initDC() override;
  void calcNoiseSP(double frequency) override;
  void calcNoiseAC(double frequency) override;
  void initAC() override;
  void calcAC(double frequency) override;
  void initTR() override;

  // Loads the file (once) and builds the table; false (after the messages and the refusal)
  // when the analysis cannot use it.
  bool prepare(const char* analysis);
  void createIndex();
  // The n x n S-parameters at f (hertz), referred to 50 ohms.
  matrix getInterpolMatrixS(double frequency);
  // The (n + 1) x (n + 1) matrix of all terminals of the n-port s.
  static matrix expandSParaMatrix(const matrix& s);
  // The n-port of the (n + 1)-port s with its last port closed; undoes the expansion.
  static matrix shrinkSParaMatrix(const matrix& s);

  // Noise: the expanded noise-wave correlation at f, the two-port's from its noise parameters,
  // its expansion along the expanded s, the reduction undoing it, and the noise parameters of a
  // two-port (returning its noise factor for a 50 ohm source).
  matrix calcMatrixCs(double frequency);
  static matrix correlationMatrix(double Fmin, complex Sopt, double Rn, const matrix& s);
  matrix expandNoiseMatrix(const matrix& n, const matrix& s) const;
  matrix shrinkNoiseMatrix(const matrix& n, const matrix& s) const;
  static double noiseFigure(const matrix& s, const matrix& c, double& Fmin, complex& Sopt,
                            double& Rn);

private:
  bool hasTable() const { return entries && frequencies; }
  bool hasNoise() const;
  int ports() const { return getSize() - 1; }
  bool loadFile(const char* path);

  dataset* fileData = nullptr;
  vector* frequencies = nullptr;
  vector* noiseFrequencies = nullptr;
  std::unique_ptr<spfile_vector[]> entries;
  std::unique_ptr<spfile_vector> rnSeries, fminSeries, soptSeries;
  char parameterKind = 'S';
  int dataDomain = 0;
  int interpolationType = 0;
  double T = 300.0;  // kelvin
  static define_t cirdef;
};

} // namespace tevo

#endif
