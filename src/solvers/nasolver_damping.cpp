// The nodal solver's damping of a Newton step (nasolver.h): RHS attenuation, line search and
// steepest descent, each taking a share of the step from the previous iterate.
#include "solvers/nasolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "math/tvector.h"

namespace tevo {

template <class T>
void nasolver<T>::applyAttenuation() {
  tvector<T> dx = *x - *previousX;
  double m = maxnorm(dx);
  double alpha = 1.0;
  if (m > 0.0) alpha = std::max(std::min(0.9, 1.0 / m), 0.1);
  *x = *previousX + alpha * dx;
  stepFraction = alpha;
}

// Sets x to previousX + alpha dx and evaluates every circuit there, rebuilding z only.
template <class T>
void nasolver<T>::trialPoint(double alpha, const tvector<T>& dx) {
  *x = *previousX + alpha * dx;
  saveSolution();
  calculate();
  createZVector();
}

template <class T>
void nasolver<T>::lineSearch() {
  double alpha = 0.5, previous = 1.0, step = 0.5, best = DBL_MAX, delta;
  int d = -1;
  tvector<T> dx = *x - *previousX;
  do {
    trialPoint(alpha, dx);
    double r = norm(*z);
    step /= 2;
    delta = std::fabs(alpha - previous);
    if (delta > 0.005) {
      previous = alpha;
      if (r < best) {
        best = r;
        if (alpha == 1.0) d = -d;
        alpha += step * d;
      } else {
        d = -d;
        alpha += 1.5 * step * d;
      }
    }
  } while (delta > 0.005);
  TEVO_PRECONDITION (alpha > 0 && alpha <= 1);
  *x = *previousX + alpha * dx;
  stepFraction = alpha;
}

template <class T>
void nasolver<T>::steepestDescent() {
  double alpha = 1.0;
  tvector<T> dx = *x - *previousX;
  double r0 = norm(*previousZ);
  for (;;) {
    trialPoint(alpha, dx);
    tvector<T> dz = *z - *previousZ;
    double slope = std::real(sum(dz * -dz));
    // A step that leaves the norm as it was (a right-hand side the step does not change) is
    // taken whole: rejecting it would stall at the smallest step.
    if (r0 + alpha * slope >= norm(*z)) break;
    alpha *= 0.7;
    // No trial lowered the norm: it says nothing of the way to the solution here, and a sliver
    // of the step would only crawl; the Newton step is taken whole.
    if (alpha <= 0.001) {
      alpha = 1.0;
      break;
    }
  }
  *x = *previousX + alpha * dx;
  stepFraction = alpha;
}

// The forms of the members defined here.
#define TEVO_DAMPING(T) \
  template void nasolver<T>::applyAttenuation(); \
  template void nasolver<T>::trialPoint(double, const tvector<T>&); \
  template void nasolver<T>::lineSearch(); \
  template void nasolver<T>::steepestDescent();
TEVO_DAMPING(double)
TEVO_DAMPING(std::complex<double>)
#undef TEVO_DAMPING

} // namespace tevo
