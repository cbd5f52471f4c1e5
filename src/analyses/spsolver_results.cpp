// The results of the S-parameter analysis: "S[i,j]" by port number from the reduced network, the
// two-port noise quantities "F", "Sopt", "Fmin" and "Rn" between the ports "NoiseIP" and
// "NoiseOP", and the circuits' characteristics "<circuit>.<name>". All depend on "frequency".
//
// Units: S and the noise-wave correlations at z0 = 50 ohms, the correlations normalised to
// kB * 290 K; "F" and "Fmin" are linear ratios, "Rn" is in ohms (scaled by the input port's "Z").
#include "analyses/spsolver.h"
#include "analyses/spsolver_plan.h"

#include <cmath>
#include <vector>

#include "circuit/circuit.h"
#include "data/dataset.h"
#include "data/logging.h"
#include "data/matvec.h"
#include "circuit/net.h"
#include "circuit/node.h"
#include "data/vector.h"
#include "math/tvector.h"

namespace tevo {

namespace {

// The names of noise_t's values, in their order.
const char* const noiseNames[4] = {"F", "Sopt", "Fmin", "Rn"};

// The port source that terminal t of a reduced circuit faces, or none.
circuit* facedPort(net* subnet, node* t) {
  node* other = subnet->findConnectedNode(t);
  circuit* c = other ? other->getCircuit() : nullptr;
  return c && c->getPort() ? c : nullptr;
}

} // namespace

const char* spsolver::createSP(int i, int j) {
  return matvec::createMatrixString("S", i - 1, j - 1);
}

std::string spsolver::createCV(const std::string& c, const std::string& n) { return c + "." + n; }

// The walk over the reduced net that saving took at every frequency, done once per recorded
// reduction: the vectors come into being in the order the walk meets them.
void spsolver::planResults(spplan& p) {
  vector* f = data->findDependency("frequency");
  if (!f) {
    f = new vector("frequency");
    data->addDependency(f);
  }
  p.frequency = f;

  const int in = getPropertyInteger("NoiseIP"), out = getPropertyInteger("NoiseOP");
  std::vector<circuit*> ports;
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    if (c->getPort()) continue;
    int n = c->getSize();
    ports.assign(n, nullptr);
    for (int i = 0; i < n; i++) {
      ports[i] = facedPort(subnet, c->getNode(i));
      if (!ports[i]) p.problems |= facesNoPort;  // no number to save it under
    }
    for (int i = 0; i < n; i++) {
      if (!ports[i]) continue;
      int ni = ports[i]->getPropertyInteger("Num");
      for (int j = 0; j < n; j++) {
        if (!ports[j]) continue;
        int nj = ports[j]->getPropertyInteger("Num");
        spplan::saved s{resultVector(createSP(ni, nj), f), p.storage(c), i, j, -1};
        if (noise && (ni == in || ni == out) && (nj == in || nj == out)) {
          if (ni == in) p.R = ports[i]->getPropertyDouble("Z");
          s.slot = 2 * (ni == in ? 0 : 1) + (nj == in ? 0 : 1);
        }
        p.saves.push_back(s);
      }
    }
  }
  if (!noise) return;
  for (int k = 0; k < 4; k++) p.noises[k] = resultVector(noiseNames[k], f);
}

int spsolver::saveResults(const spplan& p, double freq) {
  complex Sn[4] = {}, Cn[4] = {};
  for (const spplan::saved& s : p.saves) {
    if (!telem::finite(s.c.getS(s.i, s.j))) return unsaved("result", s.v->getName(), freq);
    if (s.slot < 0) continue;
    Sn[s.slot] = s.c.getS(s.i, s.j);
    Cn[s.slot] = s.c.getN(s.i, s.j);
  }
  noise_t q = {};
  if (noise) {
    q = noiseQuantities(Sn, Cn, p.R);
    // Without transmission they are undefined, which is reported as such.
    for (int k = 0; k < 4 && !(q.problems & noTransmission); k++)
      if (!telem::finite(q.values[k])) return unsaved("noise quantity", noiseNames[k], freq);
  }
  if (runs == 1) p.frequency->add(complex(freq, 0.0));
  for (const spplan::saved& s : p.saves) s.v->add(s.c.getS(s.i, s.j));
  if (!noise) return p.problems;
  for (int k = 0; k < 4; k++) p.noises[k]->add(q.values[k]);
  return p.problems | q.problems;
}

int spsolver::unsaved(const char* what, const char* name, double freq) const {
  logprint(0, "ERROR: %s: the %s `%s' has no finite value at %g Hz\n", getName(), what, name,
           freq);
  return notFinite;
}

// Where the formulas meet 0/0 the physical limit is saved instead of NaN. A network that adds no
// noise at the output port (c22 + d1 = 0 with a zero numerator: a noiseless network) has d2 = 0;
// and d2 = 0 (also a matched network with uncorrelated noise) gives Sopt = 0, the limit of
// (1 - sqrt(1 - |d2|^2)) / d2 ~ conj(d2) / 2 as d2 goes to 0, so that Fmin = F there.
spsolver::noise_t spsolver::noiseQuantities(const complex* s, const complex* c, double R) {
  const complex s11 = s[0], s21 = s[2], c11 = c[0], c12 = c[1], c22 = c[3];
  const double t21 = std::norm(s21);

  double F = std::real(1.0 + c22 / t21);
  complex d1 = c11 * t21 - 2.0 * std::real(c12 * s21 * std::conj(s11)) + c22 * std::norm(s11);
  complex num = 2.0 * (c22 * s11 - c12 * s21), den = c22 + d1;
  complex d2 = num == 0.0 && den == 0.0 ? complex(0.0) : num / den;
  double q = 1 - std::norm(d2);
  complex Sopt;
  if (d2 == 0.0)
    Sopt = 0.0;
  else if (q < 0)
    Sopt = (1.0 + complex(0.0, std::sqrt(-q))) / d2;
  else
    Sopt = (1.0 - std::sqrt(q)) / d2;
  double Fmin = std::real(1.0 + (c22 - d1 * std::norm(Sopt)) / t21 / (1.0 + std::norm(Sopt)));
  complex g = (1.0 + s11) / s21;
  double Rn = std::real((c11 - 2.0 * std::real(c12 * std::conj(g)) + c22 * std::norm(g)) / 4.0) * R;

  // No transmission between the noise ports: the quantities are infinite or undefined.
  return {{complex(F, 0.0), Sopt, complex(Fmin, 0.0), complex(Rn, 0.0)},
          t21 == 0.0 ? noTransmission : 0};
}

int spsolver::saveNoiseResults(complex* s, complex* c, double R, vector* f) {
  noise_t q = noiseQuantities(s, c, R);
  for (int k = 0; k < 4; k++) saveVariable(noiseNames[k], q.values[k], f);
  return q.problems;
}

void spsolver::saveCharacteristics(double freq) {
  vector* f = data->findDependency("frequency");
  for (circuit* c = subnet->getRoot(); c; c = c->getNext()) {
    c->saveCharacteristics(freq);
    if (!c->getSubcircuit().empty() && !(saveCVs & 2)) continue;
    c->calcCharacteristics(freq);
    for (auto& ch : c->getCharacteristics())
      saveVariable(createCV(c->getName(), ch.first), complex(ch.second.getValue(), 0.0), f);
  }
}

} // namespace tevo
