// The main of the core tests: one QApplication for the whole run (offscreen unless the environment
// names another platform). Run with KELVORA_TEST_ROLE set, the binary plays a second workstation
// for the multi-process tests instead (see second_station.h).
#include <gtest/gtest.h>

#include <QApplication>

#include "second_station.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsEmpty(kelvora::core::test::kRoleVariable))
        return kelvora::core::test::runSecondStation();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
