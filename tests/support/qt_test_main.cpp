// The one GoogleTest main of the Qt layers: one application object for the whole run, on the
// offscreen platform unless the environment names another. Which object depends on the layer
// tested (a compile definition of the test target):
//   KELVORA_TEST_APP_GUI      a QGuiApplication (os: no widgets below the ui layer);
//   KELVORA_TEST_APP_WIDGETS  a QApplication (print);
//   otherwise                 ui::Application, which catches what an event handler throws.
// A test program that also plays another station registers that role (support/station_role.h);
// started with the role's variable set, it plays the station instead of running the tests.
#include <gtest/gtest.h>

#include "support/station_role.h"

#if defined(KELVORA_TEST_APP_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#elif defined(KELVORA_TEST_APP_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#else
#include "platform/ui/application.h"
using TestApplication = kelvora::ui::Application;
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    if (auto role = kelvora::testing::stationRoleToPlay()) return role();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
