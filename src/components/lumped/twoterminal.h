// The two-terminal stamp pattern shared by the lumped elements, the one-port sources and the
// devices: +g on the diagonal, -g off it, for an admittance (or a noise correlation, a charge
// Jacobian) between terminals 0 and 1; a setter that offsets rows and columns places it anywhere.
#ifndef TEVO_COMPONENTS_TWOTERMINAL_H
#define TEVO_COMPONENTS_TWOTERMINAL_H

namespace tevo {

// set(row, column, value) writes one entry of the matrix being stamped (setY, setN, ...).
template <class Set, class T> void twoTerminal(Set set, T g) {
  set(0, 0, g);
  set(1, 1, g);
  set(0, 1, -g);
  set(1, 0, -g);
}

} // namespace tevo

#endif
