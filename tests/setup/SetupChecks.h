// What the setup tests check after a run: the installation as a whole, or its absence.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "SetupDriver.h"

// Each test starts on a system without any trace of an installation.
class SetupTest : public testing::Test {
protected:
    void SetUp() override { RemoveInstallation(); }
};

// Everything an installation into `destination` in `language` (1000 or 2000) makes: the
// files byte for byte, the uninstaller, the registry values, the three links and the readme
// opened in that language.
void ExpectInstalled(const std::string& destination, unsigned short language);

// What an installation would have left, one item per line; empty when there is nothing.
std::string Leftovers();

// The texts setup shows, as the user reads them.
extern const char kQuestionEnglish[];
extern const char kQuestionGerman[];
