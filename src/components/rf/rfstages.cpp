// The stage helpers shared by the RF parts, the lines and the file device (see rfstages.h).
#include "components/rf/rfstages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/exception.h"
#include "data/exceptionstack.h"

namespace tevo {

void refuseAnalysis(const circuit& c, const char* type, const char* analysis, const char* why,
                    ...) {
  char reason[512];
  va_list args;
  va_start(args, why);
  std::vsnprintf(reason, sizeof reason, why, args);
  va_end(args);
  exception* e = new exception(8);
  e->setText("%s `%s' cannot take part in the %s analysis: %s", type, c.getName(), analysis,
             reason);
  // a set-up that runs twice for one circuit reports it once
  exception* top = estack.top();
  const char* seen = top && top->getCode() == 8 ? top->getText() : nullptr;
  if (seen && std::strcmp(seen, e->getText()) == 0)
    delete e;
  else
    estack.push(e);
}

matrix passiveNoiseS(const matrix& s, double T) {
  return (eye(s.getRows()) - s * adjoint(s)) * (T / rf::T0);
}

matrix passiveNoiseY(const matrix& y, double T) { return (y + adjoint(y)) * (2 * T / rf::T0); }

void setNodeNoise(circuit& c, const matrix& m) {
  for (int r = 0; r < c.getSize(); r++)
    for (int k = 0; k < c.getSize(); k++) c.setN(r, k, m(r, k));
}

void stampScattering(circuit& c, const matrix& s, double z, const int* pos, const int* neg) {
  using complex = std::complex<double>;
  const int ports = s.getRows(), size = c.getSize();
  auto plus = [pos](int k) { return pos ? pos[k] : k; };
  auto minus = [neg](int k) { return neg ? neg[k] : -1; };
  // Several ports may share a terminal: the rows over the terminals are summed first.
  std::vector<complex> C((size_t)(ports * size), 0.0), B((size_t)(ports * size), 0.0);
  for (int k = 0; k < ports; k++) {
    B[(size_t)(plus(k) * ports + k)] += 1.0;
    if (minus(k) >= 0) B[(size_t)(minus(k) * ports + k)] -= 1.0;
    for (int j = 0; j < ports; j++) {
      complex a = s(k, j) - (k == j ? 1.0 : 0.0);
      C[(size_t)(k * size + plus(j))] += a;
      if (minus(j) >= 0) C[(size_t)(k * size + minus(j))] -= a;
      c.setD(k, j, z * (s(k, j) + (k == j ? 1.0 : 0.0)));
    }
    c.setE(k, 0.0);
  }
  for (int p = 0; p < size; p++)
    for (int k = 0; k < ports; k++) {
      c.setB(p, k, B[(size_t)(p * ports + k)]);
      c.setC(k, p, C[(size_t)(k * size + p)]);
    }
}

} // namespace tevo
