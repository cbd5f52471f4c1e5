// The microstrip and coplanar component types: registered, without a model (see unmodelled.h).
// A substrate ("SUBST") may still be defined in a netlist; nothing uses it.
#ifndef TEVO_COMPONENTS_MICROSTRIP_H
#define TEVO_COMPONENTS_MICROSTRIP_H

#include "components/unmodelled.h"

namespace tevo {

TEVO_UNMODELLED(bondwire)   // "BOND"
TEVO_UNMODELLED(cpwgap)     // "CGAP"
TEVO_UNMODELLED(cpwline)    // "CLIN"
TEVO_UNMODELLED(cpwopen)    // "COPEN"
TEVO_UNMODELLED(cpwshort)   // "CSHORT"
TEVO_UNMODELLED(cpwstep)    // "CSTEP"
TEVO_UNMODELLED(mscorner)   // "MCORN"
TEVO_UNMODELLED(mscoupled)  // "MCOUPLED"
TEVO_UNMODELLED(mscross)    // "MCROSS"
TEVO_UNMODELLED(msgap)      // "MGAP"
TEVO_UNMODELLED(mslange)    // "MLANGE"
TEVO_UNMODELLED(msline)     // "MLIN"
TEVO_UNMODELLED(msmbend)    // "MMBEND"
TEVO_UNMODELLED(msopen)     // "MOPEN"
TEVO_UNMODELLED(msrstub)    // "MRSTUB"
TEVO_UNMODELLED(msstep)     // "MSTEP"
TEVO_UNMODELLED(mstee)      // "MTEE"
TEVO_UNMODELLED(msvia)      // "MVIA"

} // namespace tevo

#endif
