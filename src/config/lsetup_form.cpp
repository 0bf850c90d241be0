#include "config/lsetup_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "config/shop_print_flags.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/camera_album.h"
#include "core/error_handler.h"
#include "core/gensel.h"
#include "core/library_tables.h"
#include "core/print_report.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/print/printers.h"

namespace kelvora::config {

namespace {

const QString kNotice = QStringLiteral("Notice");
const QString kFolderTitle = QStringLiteral("Server Directory?");
const char* const kPrinterFields[4] = {"INV_PRT", "REP_PRT", "LBL_PRT", "PB_PRT"};
const char* const kPrinterCaptions[4] = {
    "Invoice Printer:", "Report Printer:", "Label Printer:", "Pawn/Buy Printer:"};
const char* const kBillStyles[3] = {"Standard", "TextOnly", "Custom"};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The PARAMS row as it is now, borrowed for the read.
struct ShopFlags {
    bool extraNumbers = false;
    bool receiptPrinter = false;
    long long nextNumber = 0;
};

ShopFlags readShopFlags(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    core::check(params.area().refresh());
    const std::string flags = core::rawTextOf(params.area(), "FLAGS");
    return {core::CBit(static_cast<int>(ParamsFlag::ExtraPawnBuyNumbers), flags),
            core::CBit(static_cast<int>(ParamsFlag::SmallReceiptPrinter), flags),
            static_cast<long long>(core::numberOrZero(params.area(), "PAWNBUY_NO"))};
}

}  // namespace

LsetupForm::LsetupForm(core::RunState& state, dbf::WorkArea& local,
                       const print::PrinterCatalog& printers, const QString& message)
    : ui::Form(nullptr),
      messageLabel(new QLabel(message, this)),
      stationBox(new QSpinBox(this)),
      dataFolderBox(new QLineEdit(this)),
      dataSelect(new QPushButton(QStringLiteral("Select"), this)),
      imageFolderBox(new QLineEdit(this)),
      imageSelect(new QPushButton(QStringLiteral("Select"), this)),
      separatePawnBuy(new QCheckBox(QStringLiteral("Use Separate Pawn/Buy Printer"), this)),
      photoMethod(new QComboBox(this)),
      dErase(new QPushButton(QStringLiteral("D-Erase"), this)),
      extraNumbers(new QCheckBox(this)),
      receiptPrinter(
          new QCheckBox(QStringLiteral("Use 3\" receipt printer for Sales/LayAways"), this)),
      invoiceHelp(new QPushButton(QStringLiteral("?"), this)),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      cancelButton(new QPushButton(QStringLiteral("Cancel"), this)),
      helpButton(new QPushButton(QStringLiteral("Help"), this)),
      state_(state),
      local_(local),
      printers_(printers),
      shopRecord_(state.db().area("PARAMS") != nullptr) {
    setObjectName(QStringLiteral("lsetup"));
    setWindowTitle(QStringLiteral("Work Station Setup"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setHidesMainWindow(true);
    setHelpTopic(QStringLiteral("WorkstationSetup.htm"));
    setCloseBoxHandler([] {});

    auto* grid = new QGridLayout(this);
    int row = 0;
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setWordWrap(true);
    grid->addWidget(messageLabel, row++, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Station No:"), this), row, 0);
    stationBox->setRange(1, 99);
    grid->addWidget(stationBox, row, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("Each LAN station must\nhave different Number."), this), row++, 2,
        1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Server (data files) directory:"), this), row, 0);
    dataFolderBox->setReadOnly(true);
    grid->addWidget(dataFolderBox, row, 1, 1, 2);
    grid->addWidget(dataSelect, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Image files directory:"), this), row, 0);
    imageFolderBox->setReadOnly(true);
    grid->addWidget(imageFolderBox, row, 1, 1, 2);
    grid->addWidget(imageSelect, row++, 3);

    for (int p = 0; p < 4; ++p) {
        PrinterChoice& c = printerChoices[static_cast<size_t>(p)];
        c.field = kPrinterFields[p];
        c.name = new QLineEdit(this);
        c.name->setReadOnly(true);
        c.useDefault = new QRadioButton(QStringLiteral("Use Default"), this);
        c.select = new QRadioButton(QStringLiteral("Select"), this);
        // Shown, not chosen: each click does its work and the choice is drawn again from the field.
        c.useDefault->setAutoExclusive(false);
        c.select->setAutoExclusive(false);
        if (p == PawnBuy) grid->addWidget(separatePawnBuy, row++, 0, 1, 2);
        c.caption = new QLabel(QString::fromLatin1(kPrinterCaptions[p]), this);
        grid->addWidget(c.caption, row, 0);
        grid->addWidget(c.name, row, 1);
        grid->addWidget(c.useDefault, row, 2);
        grid->addWidget(c.select, row, 3);
        if (p == Invoice) grid->addWidget(invoiceHelp, row, 4);
        if (p == Report)
            grid->addWidget(new QLabel(QStringLiteral("(& 4473 forms)"), this), row + 1, 0);
        row += p == Report ? 2 : 1;
        const auto which = static_cast<Printer>(p);
        connect(c.useDefault, &QRadioButton::clicked, this,
                [this, which] { useDefaultPrinter(which); });
        connect(c.select, &QRadioButton::clicked, this, [this, which] { selectPrinter(which); });
    }
    grid->addWidget(new QLabel(QStringLiteral("(Diff. pawn/buy form)"), this), row++, 0);

    grid->addWidget(new QLabel(QStringLiteral("Invoice Form:"), this), row, 0);
    for (int s = 0; s < 3; ++s) {
        auto* style = new QRadioButton(QString::fromLatin1(kBillStyles[s]), this);
        billStyles[static_cast<size_t>(s)] = style;
        grid->addWidget(style, row, s + 1);
    }
    ++row;
    grid->addWidget(new QLabel(QStringLiteral("Photo take method:"), this), row, 0);
    photoMethod->addItems({QStringLiteral("CAMSOFT"), QStringLiteral("TWAIN")});
    grid->addWidget(photoMethod, row, 1);
    grid->addWidget(dErase, row++, 2);
    grid->addWidget(extraNumbers, row++, 0, 1, 4);
    grid->addWidget(receiptPrinter, row++, 0, 1, 4);
    grid->addWidget(okButton, row, 1);
    grid->addWidget(cancelButton, row, 2);
    grid->addWidget(helpButton, row, 3);

    // Opening: the record as it is, LOCAL buffered until OK.
    if (core::findLayoutFile(state_, QStringLiteral("PCu")))
        separatePawnBuy->setText(QStringLiteral("Use separate Pawn printer"));
    stationBox->setValue(static_cast<int>(core::numberOrZero(local_, "STATION_NO")));
    dataFolderBox->setText(field("SYSPATH"));
    imageFolderBox->setText(field("PICT_PATH"));
    for (int p = 0; p < 4; ++p)
        showPrinter(static_cast<Printer>(p));
    separatePawnBuy->setChecked(!field("PB_PRT").isEmpty());
    const int style = static_cast<int>(core::numberOrZero(local_, "FORM"));
    if (style >= 1 && style <= 3) billStyles[static_cast<size_t>(style - 1)]->setChecked(true);
    const int method = photoMethod->findText(field("PHOTOGET"), Qt::MatchFixedString);
    photoMethod->setCurrentIndex(method < 0 ? 0 : method);
    dErase->setVisible(false);
    if (shopRecord_) {
        const ShopFlags flags = readShopFlags(state_);
        extraNumbers->setChecked(flags.extraNumbers);
        receiptPrinter->setChecked(flags.receiptPrinter);
    } else {
        extraNumbers->setEnabled(false);
        receiptPrinter->setEnabled(false);
    }
    showExtraNumbersCaption();
    core::check(local_.setBuffering(dbf::Buffering::PessimisticRow));

    for (int s = 0; s < 3; ++s)
        connect(billStyles[static_cast<size_t>(s)], &QRadioButton::toggled, this,
                [this, s](bool on) {
                    if (on) core::check(local_.replace("FORM", dbf::Value::number(s + 1)));
                });
    connect(stationBox, &QSpinBox::valueChanged, this,
            [this](int n) { core::check(local_.replace("STATION_NO", dbf::Value::number(n))); });
    connect(dataSelect, &QPushButton::clicked, this, [this] { pickDataFolder(); });
    connect(imageSelect, &QPushButton::clicked, this, [this] { pickImageFolder(); });
    connect(separatePawnBuy, &QCheckBox::clicked, this,
            [this](bool on) { separatePawnBuyClicked(on); });
    connect(photoMethod, &QComboBox::activated, this, [this](int i) { photoMethodPicked(i); });
    connect(dErase, &QPushButton::clicked, this, [this] { cameraAlbum(); });
    connect(extraNumbers, &QCheckBox::clicked, this, [this](bool on) { extraNumbersClicked(on); });
    connect(receiptPrinter, &QCheckBox::clicked, this,
            [this](bool on) { receiptPrinterClicked(on); });
    connect(invoiceHelp, &QPushButton::clicked, this, [this] {
        state_.ui().box(QStringLiteral("Prints all Sales, LayAways, PawnPayments/Redeems\n"
                                       "(AND Pawn/Buy unless 'Use Separate Pawn/Buy Printer' is "
                                       "checked below)"),
                        QStringLiteral("Invoice Printer"));
    });
    // Enter is OK wherever the focus is; the other buttons answer their click or Space.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    okButton->setDefault(true);
    stationBox->setFocus();  // the form opens on its first field, not on the default button
    setEscapeButton(cancelButton);
    setBypassesValidation(cancelButton);
    connect(okButton, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { finish(false); });
    connect(helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
}

QString LsetupForm::field(const char* name) const {
    return q(core::textOf(local_, name));
}

void LsetupForm::store(const char* name, const QString& value) {
    core::check(local_.replace(name, dbf::Value::character(value.toStdString())));
}

void LsetupForm::pickDataFolder() {
    const auto chosen =
        state_.ui().pickFolder({.title = kFolderTitle, .folder = dataFolderBox->text()});
    if (!chosen || chosen->isEmpty()) return;
    const QString folder = os::withTrailingSeparator(*chosen);
    store("SYSPATH", folder);
    dataFolderBox->setText(folder);
}

void LsetupForm::pickImageFolder() {
    state_.ui().transient(QStringLiteral("Stored images must be on the same drive"));
    const auto chosen =
        state_.ui().pickFolder({.title = kFolderTitle, .folder = imageFolderBox->text()});
    state_.ui().closeTransient();
    if (!chosen || chosen->isEmpty()) return;
    if (!sameDrive(dataFolderBox->text(), *chosen, volumeOf)) {
        state_.ui().box(
            QStringLiteral("Stored images must be on same drive as Server data directory."),
            kNotice);
        return;
    }
    const QString folder = os::withTrailingSeparator(*chosen);
    core::check(os::Files::makeFolder(folder));
    store("PICT_PATH", folder);
    imageFolderBox->setText(folder);
}

void LsetupForm::showPrinter(Printer which) {
    const PrinterChoice& c = printerChoices[static_cast<size_t>(which)];
    const QString name = field(c.field);
    c.name->setText(name);
    c.useDefault->setChecked(name.contains(QLatin1String(core::kDefaultPrinterChoice)));
    c.select->setChecked(false);
    if (which == PawnBuy) {
        const bool shown = separatePawnBuy->isChecked() || !name.isEmpty();
        c.caption->setVisible(shown);
        c.name->setVisible(shown);
        c.useDefault->setVisible(shown);
        c.select->setVisible(shown);
    }
}

void LsetupForm::useDefaultPrinter(Printer which) {
    store(printerChoices[static_cast<size_t>(which)].field,
          QLatin1String(core::kDefaultPrinterChoice));
    showPrinter(which);
}

void LsetupForm::selectPrinter(Printer which) {
    const PrinterChoice& c = printerChoices[static_cast<size_t>(which)];
    state_.ui().transient(QStringLiteral("Retrieving installed printer list..."));
    const QStringList installed = printers_.installedPrinters();
    const auto chosen =
        state_.ui().pickPrinter(QStringLiteral("Select Printer"), installed, c.name->text());
    state_.ui().closeTransient();
    if (chosen && !chosen->isEmpty()) store(c.field, *chosen);
    showPrinter(which);
}

void LsetupForm::separatePawnBuyClicked(bool on) {
    separatePawnBuy->setChecked(on);
    store("PB_PRT", on ? QLatin1String(core::kDefaultPrinterChoice) : QString());
    showPrinter(PawnBuy);
}

void LsetupForm::photoMethodPicked(int index) {
    photoMethod->setCurrentIndex(index);
    store("PHOTOGET", photoMethod->itemText(index));
    dErase->setVisible(photoMethod->itemText(index) == QLatin1String("CAMSOFT"));
}

void LsetupForm::showExtraNumbersCaption() {
    const QString next =
        shopRecord_ ? QString::number(readShopFlags(state_).nextNumber) : QStringLiteral("?");
    extraNumbers->setText(QStringLiteral("Use extra sequential Pawn/Buy numbers (next value is ") +
                          next + QStringLiteral(")"));
}

void LsetupForm::extraNumbersClicked(bool on) {
    if (!shopRecord_) return;
    (void)setExtraPawnBuyNumbers(state_, on);
    extraNumbers->setChecked(readShopFlags(state_).extraNumbers);
    showExtraNumbersCaption();
}

void LsetupForm::receiptPrinterClicked(bool on) {
    if (!shopRecord_) return;
    setSmallReceiptPrinter(state_, on);
    receiptPrinter->setChecked(readShopFlags(state_).receiptPrinter);
}

void LsetupForm::cameraAlbum() {
    const ui::Button answer = state_.ui().box(
        QStringLiteral("Some CAMera SOFTware save an extra copy of each photo in its 'Album'.\n"
                       "If you know the camera album directory, do you want Kelvora to erase\n"
                       "those extra copies, each time, to prevent disk use bulge?"),
        QStringLiteral("CAMera SOFTware Save-As method."), ui::box::kYesNo);
    const QString program = q(state_.localpath);
    if (answer == ui::Button::No) {
        core::check(core::eraseAlbumFile(program));
        return;
    }
    if (answer != ui::Button::Yes) return;
    QString typed;
    QString made;
    {
        core::SelectionKeeper keep(state_.db());
        auto cursor = state_.db().createCursor("InputCursor", {{"ENTRY", 'C', 120, 0}});
        core::check(cursor.status());
        struct Closing {
            dbf::Session& db;
            ~Closing() { (void)db.close("InputCursor"); }
        } closing{state_.db()};
        core::check((*cursor)->appendBlank().status());
        const QString stored =
            core::albumFolderOfLine(core::readAlbumFile(program).value_or(QString()));
        core::check((*cursor)->replace("ENTRY", dbf::Value::character(stored.toStdString())));
        // Typed as it is: upper-casing a Linux folder would name another one.
        made = core::GenSel(
            state_,
            QStringLiteral("ECANCEL SOK|CAMSOFT method camera album directory|InputCursor|"
                           "InputCursor|Entry|Directory"),
            {.topLine = QStringLiteral("Please type or paste (CTRL-V) in your camera album "
                                       "directory"),
             .widthFactor = 0.5,
             .hashPassword = {}});
        typed = q(core::textOf(**cursor, "ENTRY"));
    }
    if (made != QLatin1String(core::kRecordSelectionMade) || typed.isEmpty()) return;
    const core::AlbumGuards guards{imageFolderBox->text(), dataFolderBox->text(), program,
                                   QDir::tempPath()};
    if (core::albumFolderRefused(typed, guards)) {
        state_.ui().box(QStringLiteral("This folder cannot be the camera album directory."),
                        kNotice);
        return;
    }
    core::check(core::writeAlbumFile(program, core::albumLine(typed)));
}

bool LsetupForm::foldersExist() const {
    const QString data = dataFolderBox->text();
    const QString images = imageFolderBox->text();
    return !data.isEmpty() && !images.isEmpty() && QDir(data).exists() && QDir(images).exists();
}

void LsetupForm::makeImageFolder(const QString& folder) {
    if (!folder.isEmpty() && !QDir(folder).exists()) core::check(os::Files::makeFolder(folder));
}

void LsetupForm::finish(bool ok) {
    makeImageFolder(imageFolderBox->text());
    if (!foldersExist()) {
        state_.ui().box(QStringLiteral("Invalid Server or Photo directory selected"), kNotice);
        return;
    }
    if (!ok) {
        local_.revert();
    } else if (!core::runWritePath(state_, [this] { core::check(local_.commit()); })) {
        // The write failed: LOCAL is as before and the form stays open showing it.
        stationBox->blockSignals(true);
        stationBox->setValue(static_cast<int>(core::numberOrZero(local_, "STATION_NO")));
        stationBox->blockSignals(false);
        dataFolderBox->setText(field("SYSPATH"));
        imageFolderBox->setText(field("PICT_PATH"));
        for (int p = 0; p < 4; ++p)
            showPrinter(static_cast<Printer>(p));
        return;
    }
    makeImageFolder(field("PICT_PATH"));  // as reverted by Cancel
    done(ok ? 1 : 0);
}

void lsetup(core::RunState& state, const print::PrinterCatalog& printers, const QString& message) {
    core::Borrow local(state, "LOCAL");
    struct Unbuffered {
        dbf::WorkArea& area;
        ~Unbuffered() {
            area.revert();
            (void)area.setBuffering(dbf::Buffering::None);
        }
    } unbuffered{local.area()};
    // Nothing selected while the form runs: a borrow gives the selected area its record back,
    // and moving LOCAL's pointer, even onto its own row, would write its buffered changes.
    core::SelectionKeeper keep(state.db());
    state.db().selectFree();
    LsetupForm form(state, local.area(), printers, message);
    (void)state.ui().runModal(form);
}

}  // namespace kelvora::config
