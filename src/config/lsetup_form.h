#pragma once
// The workstation setup form `lsetup` ("Work Station Setup"): the station number, the data and
// photo folders, the four printers, the bill style and the photo method of this workstation's
// LOCAL record, buffered until OK (Cancel reverts). The two shop-wide printing flags of PARAMS
// and the camera album file are written at once and kept by Cancel. Before the working set is
// open (at start-up) there is no PARAMS to write and the two flag boxes are disabled.

#include <QString>
#include <array>

#include "config/image_drive.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kelvora::core {
class RunState;
}
namespace kelvora::dbf {
class WorkArea;
}
namespace kelvora::print {
class PrinterCatalog;
}

namespace kelvora::config {

// One printer of the form: its caption, name box and the two choices.
struct PrinterChoice {
    const char* field;
    QLabel* caption;
    QLineEdit* name;
    QRadioButton* useDefault;
    QRadioButton* select;
};

class LsetupForm final : public ui::Form {
    Q_OBJECT
  public:
    enum Printer { Invoice, Report, Label, PawnBuy };

    LsetupForm(core::RunState& state, dbf::WorkArea& local, const print::PrinterCatalog& printers,
               const QString& message);

    QLabel* messageLabel;
    QSpinBox* stationBox;
    QLineEdit* dataFolderBox;
    QPushButton* dataSelect;
    QLineEdit* imageFolderBox;
    QPushButton* imageSelect;
    std::array<PrinterChoice, 4> printerChoices{};
    QCheckBox* separatePawnBuy;
    std::array<QRadioButton*, 3> billStyles{};
    QComboBox* photoMethod;
    QPushButton* dErase;
    QCheckBox* extraNumbers;
    QCheckBox* receiptPrinter;
    QPushButton* invoiceHelp;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    void pickDataFolder();
    void pickImageFolder();
    void useDefaultPrinter(Printer which);
    void selectPrinter(Printer which);
    void separatePawnBuyClicked(bool on);
    void photoMethodPicked(int index);
    void extraNumbersClicked(bool on);
    void receiptPrinterClicked(bool on);
    void cameraAlbum();
    // OK (true) or Cancel: closes only with both folders present.
    void finish(bool ok);

    // The volume lookup of the same-drive test (tests give their own).
    VolumeOf volumeOf = mountedVolume;

  private:
    [[nodiscard]] QString field(const char* name) const;
    void store(const char* name, const QString& value);
    void showPrinter(Printer which);
    void showExtraNumbersCaption();
    [[nodiscard]] bool foldersExist() const;
    void makeImageFolder(const QString& folder);

    core::RunState& state_;
    dbf::WorkArea& local_;
    const print::PrinterCatalog& printers_;
    bool shopRecord_;
};

// Opens the form over the borrowed LOCAL with `message` in its top label; returns when closed.
void lsetup(core::RunState& state, const print::PrinterCatalog& printers, const QString& message);

}  // namespace kelvora::config
