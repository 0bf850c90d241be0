#pragma once
// The `FAD` form ("Printing Form 4473 Sect. B Information:"), opened after a posting with firearm
// dispositions: the buyer's identification as guessed from VENDORS.id1 and id2 (corrected by the
// clerk), the first four lines of the 4473 list, and Print, which hands the identification, the
// buyer's address and the whole list to the layout FAD over PARAMS on the report printer.

#include <QString>

#include "core/print_report.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

namespace kelvora::records {

struct FirearmPostingValues;

inline constexpr const char* kFadLayout = "FAD";

class FadForm final : public ui::Form {
    Q_OBJECT
  public:
    FadForm(core::RunState& state, core::PrintServices& services,
            const FirearmPostingValues& values);

    // 1 "Driver's License", 2 "Picture ID", 3 "Other ID type:".
    [[nodiscard]] int idChoice() const { return options_->choice(); }
    [[nodiscard]] ui::TextBox* typeBox() const { return type_; }
    [[nodiscard]] ui::TextBox* numberBox() const { return number_; }
    [[nodiscard]] QStringList listLines() const { return lines_; }
    [[nodiscard]] QString titleAndFfl() const;
    [[nodiscard]] QWidget* cursorBox() const { return cursor_; }
    [[nodiscard]] bool printed() const { return printed_; }

    void clickDriversLicense();
    void clickPictureId();
    void clickOtherId();
    void pressPrint();
    void pressExit() { done(0); }

  private:
    core::RunState& state_;
    core::PrintServices& services_;
    const FirearmPostingValues& values_;
    ui::OptionGroup* options_;
    ui::TextBox* type_;
    ui::TextBox* number_;
    QStringList lines_;
    QString titleAndFfl_;
    QWidget* cursor_ = nullptr;
    bool printed_ = false;
};

// Runs the form; true when the 4473 information was printed (or previewed).
bool FAD(core::RunState& state, core::PrintServices& services, const FirearmPostingValues& values);

}  // namespace kelvora::records
