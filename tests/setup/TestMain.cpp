// Entry of the setup tests: a crash ends the process at once with the test's name instead
// of starting a debugger that would wait for a click, and the world is prepared once.
#include <gtest/gtest.h>

#include "SetupDriver.h"
#include "TestCommon.h"

namespace {

class WorldEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(PrepareWorld()) << "no distribution folder beside the programs: build dist";
    }
    void TearDown() override { RemoveInstallation(); }
};

}  // namespace

int main(int argc, char** argv) {
    InstallCrashReport();
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new WorldEnvironment);
    return RUN_ALL_TESTS();
}
