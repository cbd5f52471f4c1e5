// The RF types that no model describes: registered, without a model (see unmodelled.h).
#ifndef TEVO_COMPONENTS_UNMODELLED_RF_H
#define TEVO_COMPONENTS_UNMODELLED_RF_H

#include "components/unmodelled.h"

namespace tevo {

TEVO_UNMODELLED(hybrid)  // "Hybrid"
TEVO_UNMODELLED(rfedd)   // "RFEDD"

} // namespace tevo

#endif
