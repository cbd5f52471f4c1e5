// The line types that no model describes: registered, without a model (see
// unmodelled.h).
#ifndef TEVO_COMPONENTS_UNMODELLED_LINES_H
#define TEVO_COMPONENTS_UNMODELLED_LINES_H

#include "components/unmodelled.h"

namespace tevo {

TEVO_UNMODELLED(ctline)    // "CTLIN"
TEVO_UNMODELLED(rectline)  // "RECTLINE"
TEVO_UNMODELLED(rlcg)      // "RLCG"

} // namespace tevo

#endif
