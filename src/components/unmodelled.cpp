// The shared empty property list of the types without a model (see unmodelled.h).
#include "components/unmodelled.h"

namespace tevo {

property_t unmodelled_props[] = {PROP_NO_PROP};

} // namespace tevo
