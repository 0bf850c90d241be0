#pragma once
// Routes the scripted Ui's failures into GoogleTest.

#include <gtest/gtest.h>

#include "platform/ui/scripted_ui.h"

namespace kelvora::ui::test {

inline void reportToGTest(ScriptedUi& ui) {
    ui.setFailureReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
}

}  // namespace kelvora::ui::test
