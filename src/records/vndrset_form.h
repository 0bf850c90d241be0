#pragma once
// The customer entry form (`vndrset`, "Customer or Vendor Data") over the customer record
// variables: a new entry or an edit of the VENDORS row the program stands on. Save (Alt+S) checks
// the sex letter and the last name and closes with 1 after writing the boxes into the variables;
// "Exit Only" (Alt+X, Esc) closes with 2. The file effects of Get/Erase happen at once; the
// program moves the temporary files on Save.

#include <QString>
#include <map>
#include <string>

#include "platform/ui/form.h"
#include "records/customer_entry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora::ui {
class DateBox;
class ImageBox;
class MemoEdit;
class TextBox;
}  // namespace kelvora::ui

namespace kelvora::records {

class VndrSetForm final : public ui::Form {
    Q_OBJECT
  public:
    static constexpr int kSaved = 1;
    static constexpr int kExitOnly = 2;

    VndrSetForm(core::RunState& state, bool isNew);

    // The boxes by field ("LNAME", ..., "FEET", "INCHES", "SCAN").
    [[nodiscard]] ui::TextBox* box(const std::string& field) const;
    [[nodiscard]] ui::DateBox* birthDate() const { return dob_; }
    [[nodiscard]] QComboBox* hairList() const { return hair_; }
    [[nodiscard]] QComboBox* eyeList() const { return eye_; }
    [[nodiscard]] QComboBox* raceList() const { return race_; }
    [[nodiscard]] QCheckBox* belowHundred() const { return below100_; }
    [[nodiscard]] QWidget* cursorBox() const { return cursor_; }
    [[nodiscard]] bool scanShown() const;
    [[nodiscard]] bool activityShown() const;
    [[nodiscard]] QString tipText() const;
    [[nodiscard]] bool photoShown() const;
    [[nodiscard]] bool photoEraseShown() const;
    [[nodiscard]] bool printShown() const;
    [[nodiscard]] bool printEraseShown() const;
    // The activity panel's figures ("ACTIVE", ..., "TOTAL", "LAST").
    [[nodiscard]] QString activity(const std::string& field) const;

    // Field rules, run by the focus moves and callable directly.
    void postalEntered();
    void postalLeft();
    void birthLeft();
    void idEntered(int which);
    void idLeft();
    void scanLeft();

    // Buttons.
    void pressSave();
    void pressExit();
    void pressPhotoGet();
    void pressPhotoErase();
    void pressPrintGet();
    void pressPrintErase();
    void pressRecount();
    void pressDetails(bool print);
    void pressYearSetup();

  protected:
    void onClose() override;

  private:
    ui::TextBox* addText(const std::string& field, int typed, bool upper = true);
    void loadFromVariables();
    void storeIntoVariables();
    void showActivity(const ActivityCounts& counts);
    void putCursor(QWidget* w);
    bool fingerprintReady();

    core::RunState& state_;
    bool isNew_;
    int number_ = 0;
    std::map<std::string, ui::TextBox*> boxes_;
    std::map<std::string, QLabel*> activity_;
    ui::DateBox* dob_ = nullptr;
    ui::MemoEdit* notes_ = nullptr;
    QComboBox* hair_ = nullptr;
    QComboBox* eye_ = nullptr;
    QComboBox* race_ = nullptr;
    QCheckBox* below100_ = nullptr;
    QLabel* scanLabel_ = nullptr;
    QLabel* tip_ = nullptr;
    QGroupBox* history_ = nullptr;
    ui::ImageBox* photo_ = nullptr;
    ui::ImageBox* print_ = nullptr;
    QPushButton* photoErase_ = nullptr;
    QPushButton* printErase_ = nullptr;
    QWidget* cursor_ = nullptr;
    QString postalAtEntry_;
    QString storedPrint_;  // the stored fingerprint shown on opening (edits)
};

}  // namespace kelvora::records
