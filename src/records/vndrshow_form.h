#pragma once
// The customer card (`VndrShow`, "Customer or Vendor Data"): the customer in the record variables,
// read only, with the photo (or "NO PHOTO"), the activity panel and "Details" for the customer's
// transaction report. "Exit" (Esc) closes it.

#include <QString>
#include <map>
#include <string>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora::core {
class RunState;
}
namespace kelvora::ui {
class ImageBox;
}

namespace kelvora::records {

class VndrShowForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit VndrShowForm(core::RunState& state);

    // What a box shows, by its field ("VEND_NO", "HAIR_CLR", "TOTAL", "LAST" ...); null when the
    // card has no such box (an FFL box without an FFL number).
    [[nodiscard]] QString shown(const std::string& field) const;
    [[nodiscard]] bool hasBox(const std::string& field) const { return boxes_.count(field) > 0; }
    [[nodiscard]] bool photoShown() const;
    [[nodiscard]] QString noPhotoText() const;

    void setPrint(bool print);
    void pressDetails();
    void pressExit() { done(0); }

  private:
    void addBox(const std::string& field, const QString& text, int width = 0);

    core::RunState& state_;
    std::map<std::string, QLineEdit*> boxes_;
    ui::ImageBox* photo_ = nullptr;
    QCheckBox* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    int number_ = 0;
};

}  // namespace kelvora::records
