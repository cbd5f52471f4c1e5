// A plug-in model library for the registry's tests: one conductance between two terminals, module
// name "testmodel", netlist type "TestG". It also lists the module "testorphan" with a creation
// function but no definition function, which the registry must refuse.
#include "circuit/circuit.h"
#include "circuit/module.h"

namespace {

property_t required[] = {
    {"G", PROP_REAL, {1e-3, PROP_NO_STR}, {']', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
property_t optional[] = {PROP_NO_PROP};
define_t cirdef = {"TestG", 2, 0, 0, 0, required, optional};

// Conductance G in siemens from terminal 0 to terminal 1.
class testg : public tevo::circuit {
public:
  testg() : circuit(2) {}
  void initDC() override {
    allocMatrixMNA();
    double g = getPropertyDouble("G");
    setY(0, 0, g);
    setY(1, 1, g);
    setY(0, 1, -g);
    setY(1, 0, -g);
  }
};

tevo::circuit* create() { return new testg; }
define_t* definition() { return &cirdef; }

// The loader runs this while it opens the library: that is how a plug-in announces its models.
struct announce {
  announce() {
    factorycreate["testmodel"] = create;
    factorydef["testmodel"] = definition;
    factorycreate["testorphan"] = create;
  }
} announcement;

} // namespace
