// The definition record of the frame's test model and its registration (model in
// frame_testmodel.h).
#include "frame_testmodel.h"

namespace models_test {

namespace {
std::array required = tevo::requiredProperties(frametest::parameters);
std::array optional = tevo::noProperties();
} // namespace

define_t frametest::cirdef = {"FrameTest", terminals, 0, 0, 1, required.data(), optional.data()};

void registerWithFrameTest() {
  tevo::module::registerModules();
  tevo::module::registerModule(&frametest::definition, &frametest::create);
}

} // namespace models_test
