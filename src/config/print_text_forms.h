#pragma once
// The editors of the print texts and the overdue letter, opened by the shop parameters form:
// `paramsc` (customer data formats, modeless), `paramsf` (summary formats), `paramsi` (titles,
// legal footers and copies) and `paramsl` (PARAMS.warning, modeless). TRXPARAM rows are written
// as typed (shared at once, not undone by the parameters form's Cancel); bit 12 and the letter go
// into the PARAMS area the parameters form holds in its pending edit.

#include <array>
#include <string>

#include "platform/ui/choice_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kelvora::dbf {
class WorkArea;
}
namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

inline constexpr const char* kParamsHelpTopic = "InventoryParams.htm";

// The ten types as the editors offer them: paramsc and paramsi captions and rows, and paramsf's
// (choices 7 and 8 swapped there).
struct PrintTextChoice {
    const char* caption;
    const char* row;
};
[[nodiscard]] const std::array<PrintTextChoice, 10>& customerAndTitleChoices();
[[nodiscard]] const std::array<PrintTextChoice, 10>& summaryChoices();

// TRXPARAM borrowed (from a free area, so giving it back moves no pointer of the caller's pending
// PARAMS edit) while an editor is open; its rows read and written by key.
class PrintTextRows {
  public:
    explicit PrintTextRows(core::RunState& state);
    ~PrintTextRows();
    PrintTextRows(const PrintTextRows&) = delete;
    PrintTextRows& operator=(const PrintTextRows&) = delete;

    [[nodiscard]] std::string get(const std::string& key, const char* field);
    void put(const std::string& key, const char* field, const std::string& value);
    void put(const std::string& key, const char* field, int value);
    // Gives TRXPARAM back (at most once).
    void giveBack();

  private:
    bool find(const std::string& key);
    core::RunState& state_;
    dbf::WorkArea* area_ = nullptr;
    bool given_ = false;
};

class ParamsCForm final : public ui::Form {
    Q_OBJECT
  public:
    ParamsCForm(core::RunState& state, dbf::WorkArea& params, QWidget* parent = nullptr);

    ui::MemoEdit* guide;
    QLabel* heading;
    ui::MemoEdit* formatEdit;
    ui::TextBox* titleBox;
    QCheckBox* nonStandardBox;
    QLabel* emptyNote;
    QComboBox* typeChoice;
    QCheckBox* shortColoursBox;
    QPushButton* exitButton;
    QPushButton* helpButton;
    [[nodiscard]] std::string shownRow() const { return row_; }

  private:
    void showRow(const std::string& row);
    void exit();
    core::RunState& state_;
    dbf::WorkArea& params_;
    PrintTextRows rows_;
    std::string row_;
    bool loading_ = false;
};

class ParamsFForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit ParamsFForm(core::RunState& state, QWidget* parent = nullptr);

    ui::MemoEdit* guide;
    QComboBox* typeChoice;
    ui::MemoEdit* formatEdit;
    QPushButton* exitButton;
    QPushButton* helpButton;
    [[nodiscard]] std::string shownRow() const { return row_; }

  private:
    void showRow(const std::string& row);
    core::RunState& state_;
    PrintTextRows rows_;
    std::string row_;
    bool loading_ = false;
};

class ParamsIForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit ParamsIForm(core::RunState& state, QWidget* parent = nullptr);

    ui::TextBox* legalTitleBox;
    QComboBox* typeChoice;
    ui::TextBox* titleBox;
    ui::MemoEdit* footerEdit;
    QSpinBox* copiesBox;
    QLabel* copiesCaption;
    QPushButton* exitButton;
    QPushButton* helpButton;
    [[nodiscard]] std::string shownRow() const { return row_; }

  private:
    void showRow(const std::string& row, bool atOpening);
    core::RunState& state_;
    PrintTextRows rows_;
    std::string row_;
    bool loading_ = false;
};

class ParamsLForm final : public ui::Form {
    Q_OBJECT
  public:
    ParamsLForm(core::RunState& state, dbf::WorkArea& params, QWidget* parent = nullptr);

    ui::MemoEdit* letterEdit;
    QPushButton* okButton;
    QPushButton* helpButton;

  private:
    core::RunState& state_;
    dbf::WorkArea& params_;
};

// The programs. paramsc and paramsl are shown modeless and owned by `parent` (the shop parameters
// form); without a parent the caller owns the returned form.
ParamsCForm* paramsc(core::RunState& state, dbf::WorkArea& params, QWidget* parent = nullptr);
void paramsf(core::RunState& state);
void paramsi(core::RunState& state);
ParamsLForm* paramsl(core::RunState& state, dbf::WorkArea& params, QWidget* parent = nullptr);

}  // namespace kelvora::config
