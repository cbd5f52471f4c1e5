// The one explicit list of the built-in components and analyses, in the system's fixed order
// (the order decides the registry's walk order, and with it the status listing and the
// definitions printout). It sits above every layer whose classes it registers. Each component or
// analysis enters by removing the comment of its row and including its header.
#include "circuit/module.h"

#include "analyses/acsolver.h"
#include "components/rf/amplifier.h"
#include "components/rf/attenuator.h"
#include "components/lumped/biastee.h"
#include "components/lumped/capacitor.h"
#include "components/controlled/cccs.h"
#include "components/controlled/ccvs.h"
#include "components/rf/circulator.h"
#include "components/lines/coaxline.h"
#include "components/rf/coupler.h"
#include "components/lumped/dcblock.h"
#include "components/lumped/dcfeed.h"
#include "components/devices/bjt.h"
#include "components/devices/diac.h"
#include "components/devices/diode.h"
#include "components/sources/ecvs.h"
#include "components/controlled/gyrator.h"
#include "components/sources/iac.h"
#include "components/sources/idc.h"
#include "components/sources/iexp.h"
#include "components/sources/ifile.h"
#include "components/sources/iinoise.h"
#include "components/lumped/inductor.h"
#include "components/sources/inoise.h"
#include "components/lumped/iprobe.h"
#include "components/devices/jfet.h"
#include "components/sources/ipulse.h"
#include "components/sources/irect.h"
#include "components/rf/isolator.h"
#include "components/sources/ivnoise.h"
#include "components/devices/mosfet.h"
#include "components/controlled/mutual.h"
#include "components/controlled/mutual2.h"
#include "components/controlled/mutualx.h"
#include "components/controlled/opamp.h"
#include "components/sources/pac.h"
#include "components/rf/phaseshifter.h"
#include "components/lumped/relais.h"
#include "components/lumped/resistor.h"
#include "components/lines/spfile.h"
#include "components/controlled/strafo.h"
#include "components/lines/tline.h"
#include "components/lines/tline4p.h"
#include "components/devices/thyristor.h"
#include "components/controlled/trafo.h"
#include "components/devices/triac.h"
#include "components/lumped/tswitch.h"
#include "components/lines/twistedpair.h"
#include "components/devices/tunneldiode.h"
#include "components/sources/vac.h"
#include "components/sources/vam.h"
#include "components/controlled/vccs.h"
#include "components/controlled/vcvs.h"
#include "components/sources/vdc.h"
#include "components/sources/vexp.h"
#include "components/sources/vfile.h"
#include "components/sources/vnoise.h"
#include "components/sources/vpm.h"
#include "components/lumped/vprobe.h"
#include "components/sources/vpulse.h"
#include "components/sources/vrect.h"
#include "components/sources/vvnoise.h"
#include "analyses/dcsolver.h"
#include "analyses/e_trsolver.h"
#include "analyses/hbsolver.h"
#include "analyses/parasweep.h"
#include "analyses/spsolver.h"
#include "analyses/trsolver.h"

namespace tevo {

namespace {

property_t props1[] = {PROP_NO_PROP};
property_t props2[] = {
    {"Type", PROP_STR, {0, "DEF1"}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
define_t miscdef1 = {"Def", -1, 1, 0, 0, props1, props1};
define_t miscdef2 = {"Sub", -1, 0, 0, 0, props1, props2};

// Node sets and substrates live below the netlist layer and cannot hold a define_t; their
// records are kept here.
property_t nodeset_req[] = {
    {"U", PROP_REAL, {0, PROP_NO_STR}, PROP_NO_RANGE},
    PROP_NO_PROP,
};
define_t nodeset_miscdef = {"NodeSet", 1, 0, 0, 0, nodeset_req, props1};
define_t* nodeset_definition() { return &nodeset_miscdef; }

property_t substrate_req[] = {
    {"er", PROP_REAL, {9.8, PROP_NO_STR}, {'[', 1, 100, ']', {nullptr}}},
    {"h", PROP_REAL, {0.001, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"t", PROP_REAL, {3.5e-05, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"tand", PROP_REAL, {0.001, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"rho", PROP_REAL, {2.2e-08, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    {"D", PROP_REAL, {1.5e-07, PROP_NO_STR}, {'[', 0, 0, '.', {nullptr}}},
    PROP_NO_PROP,
};
define_t substrate_miscdef = {"SUBST", 0, 0, 1, 0, substrate_req, props1};
define_t* substrate_definition() { return &substrate_miscdef; }

template <class C> void registerCircuit() { module::registerModule(&C::definition, &C::create); }
template <class A> void registerAnalysis() { module::registerModule(&A::definition, &A::create); }

} // namespace

// The built-in entries in their fixed order; the order decides the registry's walk order. Each
// component or analysis enters by removing the comment of its row (and including its header).
void module::registerModules() {
  registrations++;
  registerModule(&miscdef1);
  registerModule(&miscdef2);
  registerModule(nodeset_definition);
  registerModule(substrate_definition);
  registerCircuit<resistor>();               // "R"
  registerCircuit<capacitor>();              // "C"
  registerCircuit<pac>();                    // "Pac"
  registerCircuit<inductor>();               // "L"
  registerCircuit<vccs>();                // "VCCS"
  registerCircuit<cccs>();                // "CCCS"
  registerCircuit<vcvs>();                // "VCVS"
  registerCircuit<ccvs>();                // "CCVS"
  registerCircuit<biastee>();                // "BiasT"
  registerCircuit<dcfeed>();                 // "DCFeed"
  registerCircuit<dcblock>();                // "DCBlock"
  registerCircuit<circulator>();             // "Circulator"
  registerCircuit<attenuator>();             // "Attenuator"
  registerCircuit<isolator>();               // "Isolator"
  registerCircuit<trafo>();               // "Tr"
  registerCircuit<strafo>();              // "sTr"
  registerCircuit<vdc>();                    // "Vdc"
  registerCircuit<idc>();                    // "Idc"
  registerCircuit<vac>();                    // "Vac"
  registerCircuit<iac>();                    // "Iac"
  registerCircuit<iexp>();                  // "Iexp"
  registerCircuit<vexp>();                  // "Vexp"
  registerCircuit<ifile>();                 // "Ifile"
  registerCircuit<vfile>();                 // "Vfile"
  registerCircuit<vam>();                   // "AM_Mod"
  registerCircuit<vpm>();                   // "PM_Mod"
  registerCircuit<vpulse>();                // "Vpulse"
  registerCircuit<ipulse>();                // "Ipulse"
  registerCircuit<vrect>();                 // "Vrect"
  registerCircuit<irect>();                 // "Irect"
  registerCircuit<gyrator>();             // "Gyrator"
  registerCircuit<phaseshifter>();           // "PShift"
  registerCircuit<tswitch>();                // "Switch"
  registerCircuit<relais>();                 // "Relais"
  registerCircuit<tline>();                  // "TLIN"
  registerCircuit<tline4p>();                // "TLIN4P"
  // registerCircuit<ctline>();              // "CTLIN"
  registerCircuit<coaxline>();               // "COAX"
  // registerCircuit<rectline>();            // "RECTLINE"
  registerCircuit<twistedpair>();            // "TWIST"
  // registerCircuit<rlcg>();                // "RLCG"
  registerCircuit<coupler>();                // "Coupler"
  // registerCircuit<hybrid>();              // "Hybrid"
  registerCircuit<diode>();                  // "Diode"
  // registerCircuit<eqndefined>();          // "EDD"
  // registerCircuit<rfedd>();               // "RFEDD"
  registerCircuit<diac>();                   // "Diac"
  registerCircuit<thyristor>();              // "SCR"
  registerCircuit<triac>();                  // "Triac"
  registerCircuit<tunneldiode>();            // "RTD"
  // registerCircuit<msline>();              // "MLIN"
  // registerCircuit<mscorner>();            // "MCORN"
  // registerCircuit<msstep>();              // "MSTEP"
  // registerCircuit<msopen>();              // "MOPEN"
  // registerCircuit<msgap>();               // "MGAP"
  // registerCircuit<msmbend>();             // "MMBEND"
  // registerCircuit<mscoupled>();           // "MCOUPLED"
  // registerCircuit<mslange>();             // "MLANGE"
  // registerCircuit<mstee>();               // "MTEE"
  // registerCircuit<mscross>();             // "MCROSS"
  // registerCircuit<msvia>();               // "MVIA"
  // registerCircuit<msrstub>();             // "MRSTUB"
  // registerCircuit<bondwire>();            // "BOND"
  // registerCircuit<cpwline>();             // "CLIN"
  // registerCircuit<cpwopen>();             // "COPEN"
  // registerCircuit<cpwshort>();            // "CSHORT"
  // registerCircuit<cpwgap>();              // "CGAP"
  // registerCircuit<cpwstep>();             // "CSTEP"
  registerCircuit<iprobe>();                 // "IProbe"
  registerCircuit<vprobe>();                 // "VProbe"
  registerCircuit<jfet>();                   // "JFET"
  registerCircuit<bjt>();                    // "BJT"
  registerCircuit<spfile>();                 // "SPfile"
  registerCircuit<vnoise>();                 // "Vnoise"
  registerCircuit<inoise>();                 // "Inoise"
  registerCircuit<mosfet>();                 // "MOSFET"
  registerCircuit<amplifier>();              // "Amp"
  registerCircuit<opamp>();               // "OpAmp"
  registerCircuit<iinoise>();                // "IInoise"
  registerCircuit<mutual>();              // "MUT"
  registerCircuit<mutual2>();             // "MUT2"
  registerCircuit<mutualx>();             // "MUTX"
  registerCircuit<ivnoise>();                // "IVnoise"
  registerCircuit<vvnoise>();                // "VVnoise"
  // registerCircuit<inverter>();            // "Inv"
  // registerCircuit<logicnor>();            // "NOR"
  // registerCircuit<logicor>();             // "OR"
  // registerCircuit<logicnand>();           // "NAND"
  // registerCircuit<logicand>();            // "AND"
  // registerCircuit<logicxnor>();           // "XNOR"
  // registerCircuit<logicxor>();            // "XOR"
  // registerCircuit<digisource>();          // "DigiSource"
  // registerCircuit<buffer>();              // "Buf"
  // registerCircuit<hicumL2V2p1>();         // "hicumL2V2p1"
  // registerCircuit<HBT_X>();               // "HBT_X"
  // registerCircuit<mod_amp>();             // "mod_amp"
  // registerCircuit<hic2_full>();           // "hic2_full"
  // registerCircuit<log_amp>();             // "log_amp"
  // registerCircuit<hic0_full>();           // "hic0_full"
  // registerCircuit<potentiometer>();       // "potentiometer"
  // registerCircuit<MESFET>();              // "MESFET"
  // registerCircuit<EKV26MOS>();            // "EKV26MOS"
  // registerCircuit<bsim3v34nMOS>();        // "bsim3v34nMOS"
  // registerCircuit<bsim3v34pMOS>();        // "bsim3v34pMOS"
  // registerCircuit<bsim4v30nMOS>();        // "bsim4v30nMOS"
  // registerCircuit<bsim4v30pMOS>();        // "bsim4v30pMOS"
  // registerCircuit<hicumL0V1p2>();         // "hicumL0V1p2"
  // registerCircuit<hicumL0V1p2g>();        // "hicumL0V1p2g"
  // registerCircuit<hicumL0V1p3>();         // "hicumL0V1p3"
  // registerCircuit<hicumL2V2p23>();        // "hicumL2V2p23"
  // registerCircuit<hicumL2V2p24>();        // "hicumL2V2p24"
  // registerCircuit<hicumL2V2p31n>();       // "hicumL2V2p31n"
  // registerCircuit<photodiode>();          // "photodiode"
  // registerCircuit<phototransistor>();     // "phototransistor"
  // registerCircuit<nigbt>();               // "nigbt"
  // registerCircuit<dff_SR>();              // "dff_SR"
  // registerCircuit<tff_SR>();              // "tff_SR"
  // registerCircuit<jkff_SR>();             // "jkff_SR"
  // registerCircuit<gatedDlatch>();         // "gatedDlatch"
  // registerCircuit<logic_1>();             // "logic_1"
  // registerCircuit<logic_0>();             // "logic_0"
  // registerCircuit<mux2to1>();             // "mux2to1"
  // registerCircuit<mux4to1>();             // "mux4to1"
  // registerCircuit<mux8to1>();             // "mux8to1"
  // registerCircuit<DLS_nto1>();            // "DLS_nto1"
  // registerCircuit<DLS_1ton>();            // "DLS_1ton"
  // registerCircuit<andor4x2>();            // "andor4x2"
  // registerCircuit<andor4x3>();            // "andor4x3"
  // registerCircuit<andor4x4>();            // "andor4x4"
  // registerCircuit<dmux2to4>();            // "dmux2to4"
  // registerCircuit<dmux3to8>();            // "dmux3to8"
  // registerCircuit<dmux4to16>();           // "dmux4to16"
  // registerCircuit<ha1b>();                // "ha1b"
  // registerCircuit<fa1b>();                // "fa1b"
  // registerCircuit<fa2b>();                // "fa2b"
  // registerCircuit<pad2bit>();             // "pad2bit"
  // registerCircuit<pad3bit>();             // "pad3bit"
  // registerCircuit<pad4bit>();             // "pad4bit"
  // registerCircuit<binarytogrey4bit>();    // "binarytogrey4bit"
  // registerCircuit<greytobinary4bit>();    // "greytobinary4bit"
  // registerCircuit<comp_1bit>();           // "comp_1bit"
  // registerCircuit<comp_2bit>();           // "comp_2bit"
  // registerCircuit<comp_4bit>();           // "comp_4bit"
  // registerCircuit<hpribin4bit>();         // "hpribin4bit"
  // registerCircuit<vcresistor>();          // "vcresistor"
  registerCircuit<ecvs>();                  // "ECVS"
  registerAnalysis<dcsolver>();             // "DC"
  registerAnalysis<acsolver>();             // "AC"
  registerAnalysis<spsolver>();             // "SP"
  registerAnalysis<trsolver>();             // "TR"
  registerAnalysis<hbsolver>();             // "HB"
  registerAnalysis<parasweep>();             // "SW"
  registerAnalysis<e_trsolver>();           // "ETR"
}

} // namespace tevo
