// Plug-in model libraries: loading the test suite's own library, registering and using its model,
// refusing what it must refuse, ending the process through tevo::terminate, closing once.
#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "circuit/circuit.h"
#include "circuit/module.h"
#include "util/terminate.h"

namespace {

using tevo::module;

// Carries the status out of the handler, so that a refusal can be checked in the test's own
// process. The status is the number handed to tevo::terminate, not yet cut down to an exit code.
struct terminated {
  int status;
};
// Leaves by exception, so control does not go back into the code that refused, and the loop over
// the cases can go on to the next one.
void throwingHandler(int status) { throw terminated{status}; }

// The registry, the factory maps, the open libraries and the terminate handler outlive a single
// test, so they are put back around each one.
class ModulePlugin : public ::testing::Test {
protected:
  void SetUp() override { module::resetModules(); }
  void TearDown() override {
    // Empties the registry while the libraries are still loaded, because plug-in entries refer to
    // records and functions inside them.
    module::resetModules();
    module::closeDynamicLibs();
    // Drops throwingHandler again; RefusalExitsWithMinusOne needs a refusal that really ends the
    // process.
    tevo::set_terminate_handler(nullptr);
  }
};

#ifdef TEVO_TEST_PLUGIN_DIR
const std::string dir = TEVO_TEST_PLUGIN_DIR;

TEST_F(ModulePlugin, LoadsRegistersUnderTheRecordTypeAndCreates) {
  module::registerModules();
  tevo_test::log_capture log;
  testing::internal::CaptureStdout();
  module::registerDynamicModules(dir.c_str(), {"testmodel"});
  // One name is loaded but two factories appear, since the library brings both testmodel and
  // testorphan.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "project location: " + dir + "\nmodules to load: 1\ntry loading " + dir +
                "/testmodel.so\nfactorycreate.size() is 2\n"
                "factorycreate has registered: testmodel testorphan\n");
  EXPECT_EQ(log.error(), "load module without definition: testorphan\n");

  // The library's factory name is no registry key. The entry is stored under the type in its
  // record, TestG.
  EXPECT_EQ(module::getModule("testmodel"), nullptr);
  define_t* d = module::getModule("TestG");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nodes, 2);
  EXPECT_STREQ(d->required[0].key, "G");
  module* m = module::find("TestG");
  ASSERT_NE(m->makeCircuit, nullptr);
  EXPECT_EQ(m->makeAnalysis, nullptr);

  tevo::circuit* c = m->makeCircuit();
  c->addProperty("G", 0.02);
  c->initDC();
  EXPECT_EQ(c->getSize(), 2);
  // A conductance between two nodes: G = 0.02 gives +0.02 on the diagonal and -0.02 beside it.
  EXPECT_EQ(c->getY(0, 0), std::complex<double>(0.02));
  EXPECT_EQ(c->getY(0, 1), std::complex<double>(-0.02));
  // The caller owns the circuit and frees it here, before TearDown closes the library it came
  // from.
  delete c;

  // a second call walks the maps again
  testing::internal::CaptureStdout();
  module::registerDynamicModules(dir.c_str(), {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "project location: " + dir + "\nmodules to load: 0\nfactorycreate.size() is 2\n"
            "factorycreate has registered: testmodel testorphan\n");
  // The captured log accumulates. The first line is from the first call, and the empty second call
  // adds two, because it walks the factories that are still there.
  EXPECT_EQ(log.error(), "load module without definition: testorphan\n"
                         "load module already registered: TestG\n"
                         "load module without definition: testorphan\n");
}

TEST_F(ModulePlugin, ClosingForgetsThePluginEntriesAndHappensOnce) {
  module::registerModules();
  testing::internal::CaptureStdout();
  module::registerDynamicModules(dir.c_str(), {"testmodel"});
  testing::internal::GetCapturedStdout();
  // Taken before closing: the count compared below shows that closing blanks the plug-in's entry
  // but leaves it in the table.
  int entries = module::modules.count();
  module::closeDynamicLibs();
  EXPECT_EQ(module::getModule("TestG"), nullptr);
  EXPECT_NE(module::getModule("Sub"), nullptr);
  EXPECT_TRUE(factorycreate.empty());
  EXPECT_TRUE(factorydef.empty());
  module::closeDynamicLibs();
  EXPECT_EQ(module::modules.count(), entries);
  FILE* f = std::tmpfile();
  module::print(f);  // skips the forgotten entry
  std::fclose(f);
  module::unregisterModules();
  EXPECT_EQ(module::modules.count(), 0);
}

// The death test runs its statement in a child process, so what testmodel registers there does not
// reach this one. An exit status of -1 arrives as 255, as just the low eight bits are kept.
TEST_F(ModulePlugin, LibraryThatCannotBeOpenedEndsTheProcess) {
  EXPECT_EXIT(module::registerDynamicModules(dir.c_str(), {"testmodel", "nosuch"}),
              ::testing::ExitedWithCode(255), "nosuch\\.so: cannot open shared object file");
}
#endif

TEST_F(ModulePlugin, EmptyListRegistersNothing) {
  testing::internal::CaptureStdout();
  module::registerDynamicModules("/opt/models", {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "project location: /opt/models\nmodules to load: 0\nfactorycreate.size() is 0\n"
            "factorycreate has registered:\n");
  EXPECT_EQ(module::modules.count(), 0);
}

TEST_F(ModulePlugin, NamesOutsideThePluginFolderAreRefused) {
  const std::string why = "': a module name is a plain file name without \"/\" or \"..\"\n";
  struct {
    const char* location;
    const char* name;
    std::string message;
  } cases[] = {
      {"/opt/models", "../evil", "cannot load module `../evil" + why},
      {"/opt/models", "sub/dir", "cannot load module `sub/dir" + why},
      {"/opt/models", "a..b", "cannot load module `a..b" + why},
      {"/opt/models", "", "cannot load module `" + why},
      {"", "foo", "cannot load modules: no project location given\n"},
  };
  tevo::set_terminate_handler(throwingHandler);
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = 0;
    try {
      // The acceptable name comes first on purpose. As "try loading" must not be printed, the
      // whole list has to be checked before the first library is opened.
      module::registerDynamicModules(c.location, {"ok", c.name});
    } catch (const terminated& t) {
      status = t.status;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(status, -1) << c.name;
    EXPECT_EQ(out.find("try loading"), std::string::npos) << out;
  }
  EXPECT_TRUE(factorycreate.empty());
  EXPECT_EQ(module::modules.count(), 0);
}

TEST_F(ModulePlugin, RefusalExitsWithMinusOne) {
  EXPECT_EXIT(module::registerDynamicModules("/opt/models", {"../x"}),
              ::testing::ExitedWithCode(255), "cannot load module `\\.\\./x'");
}

} // namespace
