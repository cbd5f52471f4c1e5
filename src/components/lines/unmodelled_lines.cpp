// The records of the line types without a model (see unmodelled_lines.h).
#include "components/lines/unmodelled_lines.h"

namespace tevo {

TEVO_UNMODELLED_RECORD(ctline, "CTLIN")
TEVO_UNMODELLED_RECORD(rectline, "RECTLINE")
TEVO_UNMODELLED_RECORD(rlcg, "RLCG")

} // namespace tevo
