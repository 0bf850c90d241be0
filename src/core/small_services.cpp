#include "core/small_services.h"

#include <QFileInfo>

#include "core/run_state.h"
#include "platform/os/image_convert.h"
#include "platform/os/temp_file.h"

namespace kelvora::core {

QString TempFile(const QString& name) {
    return os::tempFilePath(name);
}

void waitwin(RunState& state, const QString& text) {
    state.ui().progress(text);
}

void hidemain(RunState& state) {
    if (state.mainWindowOpen) state.ui().setMainWindowVisible(false);
}

void writescreen(RunState& state, int row, int column, const QString& text) {
    if (state.writeScreen) state.writeScreen(row, column, text);
}

void showmain(RunState& state) {
    if (!state.mainWindowOpen) return;
    state.ui().setMainWindowVisible(true);
    if (state.hooks.MBrefresh) state.hooks.MBrefresh(state);
}

int Convert(RunState& state, const QString& infile, const QString& outfile) {
    const QString output = outfile.trimmed();
    state.ui().transient(QStringLiteral("Converting image file...."));
    // The converter runs here and has finished when it returns (well inside the 10 seconds the
    // callers allow); a failed one leaves no output, so there is nothing further to wait for.
    const bool converted = os::convertImage(infile.trimmed(), output).ok();
    return converted && QFileInfo::exists(output) ? 0 : -1;
}

}  // namespace kelvora::core
