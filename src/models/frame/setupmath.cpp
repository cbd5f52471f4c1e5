#include "models/frame/setupmath.h"

namespace tevo {
namespace setupmath {
namespace detail {

tables& threadTables() {
  static thread_local tables t;
  return t;
}

} // namespace detail
} // namespace setupmath
} // namespace tevo
