// Entry of the setup tests: a crash ends the process at once with the test's name instead
// of starting a debugger that would wait for a click, and the world is prepared once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "SetupDriver.h"

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "CRASH: exception 0x%08lx in %s.%s\n",
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                 test ? test->test_suite_name() : "?", test ? test->name() : "?");
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

class WorldEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(PrepareWorld()) << "no distribution folder beside the programs: build dist";
    }
    void TearDown() override { RemoveInstallation(); }
};

}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(ReportCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new WorldEnvironment);
    return RUN_ALL_TESTS();
}
