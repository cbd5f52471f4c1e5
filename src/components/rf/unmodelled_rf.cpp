// The records of the RF types without a model (see unmodelled_rf.h).
#include "components/rf/unmodelled_rf.h"

namespace tevo {

TEVO_UNMODELLED_RECORD(hybrid, "Hybrid")
TEVO_UNMODELLED_RECORD(rfedd, "RFEDD")

} // namespace tevo
