#pragma once
// A Ui for benchmarks of whole runs: it hands everything to a scripted Ui but answers every box
// itself with the box's default button (said on stderr: a run being timed should show none), and
// times each progress window, which brackets steps such as the start's ordering and clean-up.

#include <QString>
#include <chrono>
#include <cstdio>
#include <map>

#include "platform/ui/box_codes.h"
#include "platform/ui/forwarding_ui.h"
#include "platform/ui/scripted_ui.h"
#include "run_figures.h"

namespace kelvora::bench {

class AnsweringUi final : public ui::ForwardingUi {
  public:
    explicit AnsweringUi(ui::ScriptedUi& inner) : ForwardingUi(inner) {}

    int boxes = 0;
    // Milliseconds each progress text stood, summed over its showings.
    std::map<QString, double> msByProgress;

    ui::Button box(const QString& t, const QString& title, int code) override {
        std::fprintf(stderr, "box \"%s\": %s\n", qPrintable(title), qPrintable(t));
        ++boxes;
        return ui::decodeBoxCode(code).defaultButton();
    }
    void progress(const QString& t) override {
        if (!shown_.isEmpty()) msByProgress[shown_] += msSince(since_);
        shown_ = t;
        since_ = std::chrono::steady_clock::now();
        ForwardingUi::progress(t);
    }

  private:
    QString shown_;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace kelvora::bench
