// The triac's definition record (its stages are the thyristor's, see thyristor.h).
#include "components/devices/triac.h"

namespace tevo {

define_t triac::cirdef = {"Triac", 3, 0, 0, 1, gateswitch_required, gateswitch_optional};

triac::triac() : gateswitch(kind::triac, true, cirdef.type) {}

} // namespace tevo
