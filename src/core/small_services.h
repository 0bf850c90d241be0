#pragma once
// Small services beside the work-area stack: the temporary-file path, the wait window, hiding and
// showing the main window and the image converter hand-off.

#include <QString>

namespace kelvora::core {

class RunState;

// The full path of the named file in the system's temporary folder.
[[nodiscard]] QString TempFile(const QString& name);

// With a text: shows it in the wait window (made when not shown); empty: closes the window.
void waitwin(RunState& state, const QString& text = {});

// The wait window while the scope lasts: shown at the start, closed at the end however the scope
// ends (a failure too), so it never stays over the forms that come later.
class WaitWindowScope {
  public:
    WaitWindowScope(RunState& state, const QString& text) : state_(state) { waitwin(state, text); }
    ~WaitWindowScope() { waitwin(state_); }
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;
    // Another text in the same window.
    void show(const QString& text) { waitwin(state_, text); }

  private:
    RunState& state_;
};

// Hide or show the main window when it exists; showmain then refreshes its current page.
void hidemain(RunState& state);
void showmain(RunState& state);

// Writes the text on the main screen's background at the character row and column, after
// blanking 100 characters there, and gives the focus back to the window that was on top.
void writescreen(RunState& state, int row, int column, const QString& text);

// Converts an image into the format the output file's extension names. The conversion runs inside
// the program; the caller's contract stays: the output exists afterwards unless the 10 seconds ran
// out. Returns 0 when the output was written, -1 otherwise.
int Convert(RunState& state, const QString& infile, const QString& outfile);

}  // namespace kelvora::core
