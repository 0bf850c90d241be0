#pragma once
// A Ui that hands everything to a scripted Ui but first runs a test's hook when an input box opens,
// so a test can look at shared state (locks, rows) while the person would be typing, or when a
// wait window shows.

#include <functional>

#include "platform/ui/forwarding_ui.h"
#include "platform/ui/scripted_ui.h"

namespace kelvora::core::testing {

class HookedUi final : public ui::ForwardingUi {
  public:
    explicit HookedUi(ui::ScriptedUi& inner) : ForwardingUi(inner) {}
    std::function<void()> onInput;
    std::function<void()> onBox;
    std::function<void(const QString& text)> onProgress;  // after the window shows the text

    ui::Button box(const QString& t, const QString& title, int code) override {
        if (onBox) onBox();
        return ForwardingUi::box(t, title, code);
    }
    void progress(const QString& t) override {
        ForwardingUi::progress(t);
        if (onProgress) onProgress(t);
    }
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override {
        if (onInput) onInput();
        return ForwardingUi::inputBox(title, prompt, proposed);
    }
};

}  // namespace kelvora::core::testing
