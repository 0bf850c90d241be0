// GoogleTest main for the Qt layers: one application object for the whole run, on the offscreen
// platform unless the environment names another.
#include <gtest/gtest.h>

#include "platform/os/program_error.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    kelvora::os::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
