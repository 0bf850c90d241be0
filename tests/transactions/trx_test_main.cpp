// The main of the transaction-line tests: one QApplication for the whole run (offscreen unless the
// environment names another platform). Started with KELVORA_TRX_ROLE set, the binary plays another
// workstation for the multi-process tests instead (see other_station.h).
#include <gtest/gtest.h>

#include <QApplication>

#include "other_station.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsEmpty(kelvora::transactions::testing::kRoleVariable))
        return kelvora::transactions::testing::runOtherStation();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
