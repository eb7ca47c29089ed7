// Entry of the Windows test program: a crash ends the process at once with the test's
// name instead of starting a debugger that would wait for a click.
#include <gtest/gtest.h>

#include "TestCommon.h"

int main(int argc, char** argv) {
    InstallCrashReport();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
