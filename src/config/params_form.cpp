#include "config/params_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "config/fees_form.h"
#include "config/params_layouts.h"
#include "config/params_rules.h"
#include "config/print_text_forms.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/small_services.h"
#include "platform/os/code_page.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::config {

namespace {

constexpr int kBit12 = static_cast<int>(ParamsFlag::FourDigitYearsShortColours);
constexpr const char* kTestPrintCursor = "PARAMS4473";

ui::MaskedNumberEdit* masked(const char* mask, QWidget* parent) {
    return new ui::MaskedNumberEdit(*ui::NumberMask::parse(QString::fromLatin1(mask)), parent);
}

QLabel* caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

ui::RangeSpinBox* inchSpinner(QWidget* parent) {
    auto* box = new ui::RangeSpinBox(parent);
    box->setDecimals(3);
    box->setSingleStep(0.001);
    return box;
}

std::string flagsOf(const dbf::WorkArea& params) {
    const dbf::Value value = core::fieldOf(params, "FLAGS");
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

QString shown(const dbf::WorkArea& area, const char* field) {
    return os::decodeText(core::textOf(area, field));
}

dbf::Value stored(const QString& text) {
    return dbf::Value::character(os::encodeText(text));
}

QString folderOf(const core::RunState& state) {
    return QString::fromStdString(state.localpath);
}

// The double a spinner shows for a position stored in ten-thousandths.
double inchesOf(int position) {
    return position / static_cast<double>(kInch);
}

}  // namespace

ParamsForm::ParamsForm(core::RunState& state, dbf::WorkArea& params, ParamsServices services)
    : state_(state), params_(params), services_(std::move(services)) {
    setObjectName(QStringLiteral("params"));
    setWindowTitle(QStringLiteral("Inventory Parameters"));
    setDecoration({.closeBox = false});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setHelpTopic(QStringLiteral("InventoryParams.htm#params"));
    buildControls();
    setEscapeButton(cancelButton);
    showRecord();
    connectControls();
}

void ParamsForm::buildControls() {
    // Three columns under the shop's name, so that the form fits the smallest screen: taxes,
    // markups and labels; pawns and the editors; the address and printing.
    auto* layout = new QVBoxLayout(this);
    companyLabel = caption(QString(), this);
    companyLabel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(companyLabel);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    for (QVBoxLayout* column : {left, middle, right})
        columns->addLayout(column);

    QLabel* onTop =
        caption(QStringLiteral("The following will print on top of invoice forms:"), this);
    onTop->setWordWrap(true);
    right->addWidget(onTop);
    auto* address = new QVBoxLayout;
    address->addWidget(caption(QStringLiteral("Address\nPhone No"), this));
    addressEdit = new ui::MemoEdit(this);
    addressEdit->setTabChangesFocus(true);
    addressEdit->installEventFilter(this);
    addressEdit->setFixedHeight(addressEdit->fontMetrics().lineSpacing() * 5 + 8);
    address->addWidget(addressEdit);
    right->addLayout(address);

    auto* taxes = new QGroupBox(QStringLiteral("Sales taxes"), this);
    auto* taxGrid = new QGridLayout(taxes);
    for (size_t i = 0; i < 4; ++i) {
        taxNames[i] = new ui::TextBox(taxes);
        taxNames[i]->setMaxLength(15);
        taxRates[i] = masked("###.###", taxes);
        taxRates[i]->installEventFilter(this);
        taxGrid->addWidget(taxNames[i], static_cast<int>(i), 0);
        taxGrid->addWidget(taxRates[i], static_cast<int>(i), 1);
        taxGrid->addWidget(caption(QStringLiteral("%"), taxes), static_cast<int>(i), 2);
    }
    left->addWidget(taxes);

    auto* markup = new QGroupBox(QStringLiteral("Average Sales % Markup"), this);
    auto* markupGrid = new QGridLayout(markup);
    retailBox = masked("####.##", markup);
    minimumBox = masked("####.##", markup);
    markupGrid->addWidget(caption(QStringLiteral("Retail"), markup), 0, 0);
    markupGrid->addWidget(retailBox, 0, 1);
    markupGrid->addWidget(caption(QStringLiteral("Minimum"), markup), 1, 0);
    markupGrid->addWidget(minimumBox, 1, 1);
    layawayDaysBox = masked("####", markup);
    layawayDepositBox = masked("###", markup);
    markupGrid->addWidget(caption(QStringLiteral("LayAwayDays"), markup), 2, 0);
    markupGrid->addWidget(layawayDaysBox, 2, 1);
    markupGrid->addWidget(caption(QStringLiteral("% LayAwayDeposit"), markup), 3, 0);
    markupGrid->addWidget(layawayDepositBox, 3, 1);
    left->addWidget(markup);

    auto* pawn = new QGroupBox(QStringLiteral("Pawns and sales"), this);
    auto* pawnBox = new QVBoxLayout(pawn);
    showValuesBox = new QCheckBox(QStringLiteral("Show pawn item values"), pawn);
    pawnBox->addWidget(showValuesBox);
    pawnBox->addWidget(caption(QStringLiteral("(on PawnRedeemPaymt tickets)"), pawn));
    redeemTaxBox = new QCheckBox(QStringLiteral("Apply sales tax on redeems"), pawn);
    redeemDetailBox = new QCheckBox(QStringLiteral("Redeem/Paymt detail window"), pawn);
    saleDetailBox = new QCheckBox(QStringLiteral("Sale/LaSale detail window"), pawn);
    principalPaymentBox = new QCheckBox(QStringLiteral("Show Pawn 'PrPmt' button"), pawn);
    for (QCheckBox* box : {redeemTaxBox, redeemDetailBox, saleDetailBox})
        pawnBox->addWidget(box);
    pawnBox->addWidget(caption(QStringLiteral("(When qty = 1 in Sale's)"), pawn));
    pawnBox->addWidget(principalPaymentBox);
    pawnBox->addWidget(caption(QStringLiteral("Buy hold days:"), pawn));
    holdDaysBox = new QSpinBox(pawn);
    holdDaysBox->setRange(0, 9999);
    pawnBox->addWidget(holdDaysBox);
    middle->addWidget(pawn);

    auto* printing = new QGroupBox(QStringLiteral("Printing"), this);
    auto* printBox = new QVBoxLayout(printing);
    printBox->addWidget(caption(QStringLiteral("Federal Firearms License No."), printing));
    fflBox = new ui::TextBox(printing);
    fflBox->setUpperCase(true);
    fflBox->setMaxLength(20);
    printBox->addWidget(fflBox);
    print4473Box = new QCheckBox(QStringLiteral("Print 4473 part D"), printing);
    printLabelsBox = new QCheckBox(QStringLiteral("Print Item Labels"), printing);
    barcodeBox = new QCheckBox(QStringLiteral("Use bar code"), printing);
    itemRetailBox = new QCheckBox(QStringLiteral("Show Item Retail"), printing);
    for (QCheckBox* box : {print4473Box, printLabelsBox, barcodeBox, itemRetailBox})
        printBox->addWidget(box);
    printBox->addWidget(caption(QStringLiteral("Trx/Item No's"), printing));
    alphanumericBox = new QCheckBox(QStringLiteral("Use alphanumeric"), printing);
    printBox->addWidget(alphanumericBox);
    printBox->addWidget(caption(QStringLiteral("Invoice/ticket Formats"), printing));
    smallReceiptBox =
        new QCheckBox(QStringLiteral("Use small receipt printer for Sales/LayAways"), printing);
    printBox->addWidget(smallReceiptBox);
    printBox->addWidget(caption(QStringLiteral("Year Format:"), printing));
    yearFormat = new ui::OptionGroup(Qt::Horizontal, printing);
    yearFormat->addOption(QStringLiteral("YY"));
    yearFormat->addOption(QStringLiteral("YYYY"));
    printBox->addWidget(yearFormat);
    right->addWidget(printing);
    right->addStretch();

    auto* labels = new QGroupBox(QStringLiteral("Labels/page"), this);
    auto* labelGrid = new QGridLayout(labels);
    sheetKind = new ui::OptionGroup(Qt::Horizontal, labels);
    sheetKind->addOption(QStringLiteral("1"));
    sheetKind->addOption(QStringLiteral("30"));
    labelGrid->addWidget(sheetKind, 0, 0, 1, 2);
    nextLabelCaption = caption(QStringLiteral("Next Label"), labels);
    nextLabelBox = new QSpinBox(labels);
    nextLabelBox->setRange(1, kLabelsPerSheet);
    labelGrid->addWidget(nextLabelCaption, 1, 0);
    labelGrid->addWidget(nextLabelBox, 1, 1);
    positionCaption = caption(QString(), labels);
    positionBox = inchSpinner(labels);
    positionBox->setRangeAtFocus(
        [this] { return std::pair<double, double>(0.0, labelsPg_ == 1 ? 8.0 : 1.0); });
    // Each unit under its caption: the group stays narrow enough for three columns.
    labelGrid->addWidget(positionCaption, 2, 0);
    labelGrid->addWidget(positionBox, 2, 1);
    labelGrid->addWidget(caption(QStringLiteral("(inch)"), labels), 3, 0);
    labelGrid->addWidget(caption(QStringLiteral("4473 vert. position:"), labels), 4, 0);
    fadPositionBox = inchSpinner(labels);
    fadPositionBox->setRange(9.0, 11.5);
    fadPositionBox->setRangeAtFocus([] { return std::pair<double, double>(9.0, 11.5); });
    labelGrid->addWidget(fadPositionBox, 4, 1);
    labelGrid->addWidget(caption(QStringLiteral("(from bottom)"), labels), 5, 0);
    left->addWidget(labels);
    left->addStretch();

    auto* editors = new QVBoxLayout;
    feesButton = new QPushButton(QStringLiteral("Pawn % &Rates and Fees"), this);
    customerCodesButton = new QPushButton(QStringLiteral("Customer codes"), this);
    summaryCodesButton = new QPushButton(QStringLiteral("Summary codes"), this);
    titlesButton = new QPushButton(QStringLiteral("Titles, legals, printing"), this);
    letterButton = new QPushButton(QStringLiteral("Overdue letter text"), this);
    for (QPushButton* b :
         {feesButton, customerCodesButton, summaryCodesButton, titlesButton, letterButton})
        editors->addWidget(b);
    middle->addLayout(editors);
    middle->addStretch();

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    testPrintButton = new QPushButton(QStringLiteral("Test Print"), this);
    helpButton = new QPushButton(QStringLiteral("Help"), this);
    for (QPushButton* b : {okButton, cancelButton, testPrintButton, helpButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
}

void ParamsForm::showRecord() {
    if (const dbf::WorkArea* veksys = state_.db().area("VEKSYS"); veksys && !veksys->eof())
        companyLabel->setText(shown(*veksys, "COMPANY"));
    addressEdit->setStoredText(os::decodeText(core::rawTextOf(params_, "COMP_DAT")));
    for (size_t i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        taxNames[i]->setText(shown(params_, ("TAX" + n + "_NAME").c_str()));
        taxRates[i]->setDecimalValue(core::decimalOf(params_, "TAX" + n + "_PC"));
    }
    retailBox->setDecimalValue(core::decimalOf(params_, "RETAIL_PC"));
    minimumBox->setDecimalValue(core::decimalOf(params_, "MIN_PC"));
    layawayDaysBox->setDecimalValue(core::decimalOf(params_, "LAPERIOD"));
    layawayDepositBox->setDecimalValue(core::decimalOf(params_, "LADEP_PC"));
    const std::pair<QCheckBox*, const char*> logicals[] = {
        {showValuesBox, "SPI_PRICES"}, {redeemTaxBox, "PAWN_STAX"}, {redeemDetailBox, "REDEEM_DET"},
        {saleDetailBox, "SALE1_DET"},  {print4473Box, "PRINT4473"}, {printLabelsBox, "PRINT_IL"},
        {barcodeBox, "BARCODE"}};
    for (const auto& [box, field] : logicals)
        box->setChecked(core::logicalOf(params_, field));
    fflBox->setText(shown(params_, "FFL_NO"));
    holdDaysBox->setValue(static_cast<int>(core::numberOf(params_, "HOLD_DAYS")));
    const std::string flags = flagsOf(params_);
    const std::pair<QCheckBox*, ParamsFlag> bits[] = {
        {alphanumericBox, ParamsFlag::Alphanumeric},
        {principalPaymentBox, ParamsFlag::ShowPrincipalPayment},
        {itemRetailBox, ParamsFlag::ShowItemRetail},
        {smallReceiptBox, ParamsFlag::SmallReceiptPrinter}};
    for (const auto& [box, bit] : bits)
        box->setChecked(core::CBit(static_cast<int>(bit), flags));
    showYearFormat();

    const dbf::WorkArea* local = state_.db().area("LOCAL");
    labelsPg_ = local ? static_cast<int>(core::numberOf(*local, "LABELS_PG")) : 30;
    if (labelsPg_ != 1) labelsPg_ = kLabelsPerSheet;
    sheetKind->setChoice(labelsPg_ == 1 ? 1 : 2);
    nextLabelBox->setValue(
        nextLabelOf(local ? static_cast<int>(core::numberOf(*local, "LAST_LABEL")) : 0));
    showSheetKind(true);
    readLabelBase();
    if (auto fad = read4473Position(folderOf(state_)); fad) {
        fadPositionBox->setValue(inchesOf(*fad));
        fadBase_ = fadPositionBox->value();
    } else {
        fadPositionBox->setEnabled(false);
        (void)core::MBox(state_.ui(), fad.status().message());
    }
}

void ParamsForm::readLabelBase() {
    positionBox->setRange(0.0, labelsPg_ == 1 ? 8.0 : 1.0);
    const QSignalBlocker quiet(positionBox);
    if (auto position = readLabelPosition(folderOf(state_), labelsPg_); position) {
        positionBox->setEnabled(true);
        positionBox->setValue(inchesOf(*position));
    } else {
        positionBox->setEnabled(false);
        (void)core::MBox(state_.ui(), position.status().message());
    }
    labelBase_ = positionBox->value();
}

void ParamsForm::showSheetKind(bool atOpening) {
    const bool thirty = labelsPg_ != 1;
    nextLabelCaption->setVisible(thirty);
    nextLabelBox->setVisible(thirty);
    if (thirty)
        positionCaption->setText(QStringLiteral("Top margin:"));
    else
        positionCaption->setText(atOpening ? QStringLiteral("Vertical spacing:")
                                           : QStringLiteral("Vert. spacing:"));
}

void ParamsForm::showYearFormat() {
    const QSignalBlocker quiet(yearFormat);
    yearFormat->setChoice(core::CBit(kBit12, flagsOf(params_)) ? 2 : 1);
}

void ParamsForm::connectControls() {
    auto text = [this](QLineEdit* box, const char* field) {
        connect(box, &QLineEdit::textChanged, this,
                [this, field](const QString& t) { put(field, stored(t)); });
    };
    auto number = [this](ui::MaskedNumberEdit* box, const char* field) {
        connect(box, &ui::MaskedNumberEdit::valueChanged, this,
                [this, box, field] { put(field, dbf::Value::fromDecimal(box->decimalValue())); });
    };
    auto logical = [this](QCheckBox* box, const char* field) {
        connect(box, &QCheckBox::toggled, this,
                [this, field](bool on) { put(field, dbf::Value::logical(on)); });
    };
    auto bit = [this](QCheckBox* box, ParamsFlag flag) {
        connect(box, &QCheckBox::toggled, this,
                [this, flag](bool on) { setFlag(static_cast<int>(flag), on); });
    };
    static const char* const kTaxNames[] = {"TAX1_NAME", "TAX2_NAME", "TAX3_NAME", "TAX4_NAME"};
    static const char* const kTaxRates[] = {"TAX1_PC", "TAX2_PC", "TAX3_PC", "TAX4_PC"};
    for (size_t i = 0; i < 4; ++i) {
        text(taxNames[i], kTaxNames[i]);
        number(taxRates[i], kTaxRates[i]);
    }
    number(retailBox, "RETAIL_PC");
    number(minimumBox, "MIN_PC");
    number(layawayDaysBox, "LAPERIOD");
    number(layawayDepositBox, "LADEP_PC");
    text(fflBox, "FFL_NO");
    logical(showValuesBox, "SPI_PRICES");
    logical(redeemTaxBox, "PAWN_STAX");
    logical(redeemDetailBox, "REDEEM_DET");
    logical(saleDetailBox, "SALE1_DET");
    logical(print4473Box, "PRINT4473");
    logical(printLabelsBox, "PRINT_IL");
    logical(barcodeBox, "BARCODE");
    bit(alphanumericBox, ParamsFlag::Alphanumeric);
    bit(principalPaymentBox, ParamsFlag::ShowPrincipalPayment);
    bit(itemRetailBox, ParamsFlag::ShowItemRetail);
    bit(smallReceiptBox, ParamsFlag::SmallReceiptPrinter);
    connect(principalPaymentBox, &QCheckBox::toggled, this, [this] {
        if (services_.pageButtons) services_.pageButtons();
    });
    connect(yearFormat, &ui::OptionGroup::choiceChanged, this,
            [this](int choice) { setFlag(kBit12, choice == 2); });
    connect(holdDaysBox, &QSpinBox::valueChanged, this,
            [this](int days) { put("HOLD_DAYS", dbf::Value::fromDecimal(dbf::Decimal(days))); });
    connect(addressEdit, &QPlainTextEdit::textChanged, this,
            [this] { put("COMP_DAT", stored(addressEdit->storedText())); });
    connect(sheetKind, &ui::OptionGroup::choiceChanged, this, &ParamsForm::sheetChosen);
    connect(nextLabelBox, &QSpinBox::valueChanged, this,
            [this](int next) { writeLocal("LAST_LABEL", lastLabelOf(next)); });

    connect(okButton, &QPushButton::clicked, this, &ParamsForm::ok);
    connect(cancelButton, &QPushButton::clicked, this, &ParamsForm::cancel);
    connect(testPrintButton, &QPushButton::clicked, this, &ParamsForm::testPrint);
    connect(helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
    connect(feesButton, &QPushButton::clicked, this, [this] { fees(state_, params_); });
    connect(customerCodesButton, &QPushButton::clicked, this, [this] {
        if (paramsc_ && !paramsc_->isClosed()) return;
        delete paramsc_.data();
        paramsc_ = paramsc(state_, params_, this);
        connect(paramsc_, &QDialog::finished, this, [this] { showYearFormat(); });
        showYearFormat();
    });
    connect(summaryCodesButton, &QPushButton::clicked, this, [this] { paramsf(state_); });
    connect(titlesButton, &QPushButton::clicked, this, [this] { paramsi(state_); });
    connect(letterButton, &QPushButton::clicked, this, [this] {
        if (paramsl_ && !paramsl_->isClosed()) return;
        delete paramsl_.data();
        paramsl_ = paramsl(state_, params_, this);
    });
}

bool ParamsForm::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if (in || out) {
        if (watched == addressEdit && out) addressLeft();
        for (size_t i = 0; i < taxRates.size(); ++i) {
            if (watched != taxRates[i]) continue;
            if (in) taxEntered(static_cast<int>(i));
            if (out) taxLeft(static_cast<int>(i));
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void ParamsForm::taxEntered(int box) {
    taxAtFocus_[static_cast<size_t>(box)] = taxRates[static_cast<size_t>(box)]->decimalValue();
}

void ParamsForm::taxLeft(int box) {
    const auto i = static_cast<size_t>(box);
    if (taxChangeNoticeDue(taxAtFocus_[i], taxRates[i]->decimalValue()))
        (void)core::MBox(state_.ui(), QString::fromLatin1(kTaxChangeNotice));
    taxAtFocus_[i] = taxRates[i]->decimalValue();
}

void ParamsForm::addressLeft() {
    const QString now = addressEdit->storedText();
    const QString kept = addressBlockOf(now);
    if (kept != now) addressEdit->setStoredText(kept);
}

void ParamsForm::put(const char* field, const dbf::Value& value) {
    // Into the pending edit only: the record lock holds from the first change to OK or Cancel.
    core::check(params_.replace(field, value));
}

void ParamsForm::setFlag(int bit, bool on) {
    put("FLAGS", dbf::Value::character(core::SetCBit(state_.ui(), bit, flagsOf(params_), on)));
}

void ParamsForm::writeLocal(const char* field, int value) {
    dbf::WorkArea* local = state_.db().area("LOCAL");
    if (!local) return;
    core::store(*local, field, dbf::Value::fromDecimal(dbf::Decimal(value)));
    core::check(local->flush());
}

void ParamsForm::sheetChosen(int choice) {
    labelsPg_ = choice == 1 ? 1 : kLabelsPerSheet;
    writeLocal("LABELS_PG", labelsPg_);
    readLabelBase();
    showSheetKind(false);
    writeLocal("LAST_LABEL", labelsPg_ == 1 ? 1 : kLabelsPerSheet);
    const QSignalBlocker quiet(nextLabelBox);
    nextLabelBox->setValue(1);
}

void ParamsForm::closeEditors() {
    if (paramsc_ && !paramsc_->isClosed()) paramsc_->exitButton->click();
    if (paramsl_ && !paramsl_->isClosed()) paramsl_->okButton->click();
    showYearFormat();
}

void ParamsForm::ok() {
    closeEditors();
    const QString folder = folderOf(state_);
    std::vector<LayoutEdit> edits;
    auto add = [&](os::Result<std::vector<LayoutEdit>> more) {
        if (!more) {
            (void)core::MBox(state_.ui(), more.status().message());
            return false;
        }
        for (LayoutEdit& e : *more)
            edits.push_back(std::move(e));
        return true;
    };
    const int label = tenThousandthsOf(positionBox->value());
    if (positionBox->isEnabled() && label != tenThousandthsOf(labelBase_) &&
        !add(labelPositionEdits(folder, labelsPg_, label)))
        return;
    const int fad = tenThousandthsOf(fadPositionBox->value());
    if (fadPositionBox->isEnabled() && fad != tenThousandthsOf(fadBase_) &&
        !add(fadPositionEdits(folder, fad)))
        return;
    if (os::Status s = saveLayoutEdits(edits); !s) {
        (void)core::MBox(state_.ui(), s.message());
        return;
    }
    dbf::Status written = params_.commit();
    if (written) written = params_.flush();
    if (!written) {
        for (const LayoutEdit& e : edits)
            (void)e.before.save(e.path);
        (void)core::MBox(state_.ui(), QString::fromStdString(written.message()));
        return;
    }
    done(1);
}

void ParamsForm::cancel() {
    closeEditors();
    params_.revert();
    done(0);
}

void ParamsForm::testPrint() {
    if (!services_.print) return;
    const dbf::WorkArea* local = state_.db().area("LOCAL");
    const QString printer = local ? shown(*local, "REP_PRT").trimmed() : QString();
    const QString layout = folderOf(state_) + QStringLiteral("FAD");
    const QString what = QStringLiteral("4473 form!");
    if (printer.isEmpty()) {
        // PrintReport says there is no printer; the position stays unwritten.
        (void)core::PrintReport(state_, *services_.print, layout, printer, what, 1, "PARAMS");
        return;
    }
    const int fad = tenThousandthsOf(fadPositionBox->value());
    if (fadPositionBox->isEnabled() && fad != tenThousandthsOf(fadBase_)) {
        auto edits = fadPositionEdits(folderOf(state_), fad);
        os::Status s = edits ? saveLayoutEdits(*edits) : edits.status();
        if (!s) {
            (void)core::MBox(state_.ui(), s.message());
            return;
        }
        fadBase_ = fadPositionBox->value();
    }
    core::ReportValues values;
    const std::string line =
        services_.form4473Line
            ? services_.form4473Line("REMINGTON", "MK-XX", "12345678", "RIFLE", ".330")
            : std::string();
    values.setList(QStringLiteral("m4473_list"), {line, line, line, line});
    values.set(QStringLiteral("ID_type"), QStringLiteral("Drivers License "));
    values.set(QStringLiteral("ID_no"), QStringLiteral("FL 02489-34-986"));
    values.set(QStringLiteral("mtitle"), QStringLiteral("Employee"));
    // No buyer: the customer lines stay empty whatever VENDORS stands on.
    for (const char* blank : {"VAddress", "VENDORS.fname", "VENDORS.lname"})
        values.set(QString::fromLatin1(blank), QString());
    // The report runs over a copy of the row: going through PARAMS itself would move its pointer
    // and so commit the pending edit.
    core::SelectionKeeper keep(state_.db());
    auto copy = state_.db().createCursorLike(kTestPrintCursor, params_);
    core::check(copy.status());
    struct Drop {
        core::RunState& state;
        ~Drop() { (void)state.db().close(kTestPrintCursor); }
    } drop{state_};
    core::check((*copy)->appendRow(params_.row()).status());
    (void)core::PrintReport(state_, *services_.print, layout, printer, what, 1, kTestPrintCursor,
                            values);
}

void params(core::RunState& state, ParamsServices services) {
    dbf::WorkArea* shared = state.db().area("PARAMS");
    if (shared) {
        if (shared->eof()) core::check(shared->goTop());
        core::check(shared->refresh());
    }
    core::hidemain(state);
    struct Show {
        core::RunState& state;
        ~Show() { core::showmain(state); }
    } show{state};
    bool barcode = false;
    {
        core::Borrow borrowed(state, "PARAMS");
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setBuffering(dbf::Buffering::PessimisticRow));
        struct Unbuffer {
            dbf::WorkArea& area;
            ~Unbuffer() {
                area.revert();  // nothing left pending after OK; a failure drops the edit
                (void)area.setBuffering(dbf::Buffering::None);
            }
        } unbuffer{area};
        {
            ParamsForm form(state, area, services);
            state.ui().runModal(form);
        }
        barcode = core::logicalOf(area, "BARCODE");
    }
    ui::HotKeys& keys = state.ui().hotKeys();
    const QKeyCombination reinit(Qt::ControlModifier, Qt::Key_F9);
    if (barcode) {
        keys.bind(
            reinit,
            [&state] {
                if (state.hooks.BarcInit) state.hooks.BarcInit(state);
            },
            QStringLiteral("BarcInit"));
        (void)keys.trigger(reinit);
    } else {
        keys.unbind(reinit);
        keys.unbind(QKeyCombination(Qt::Key_Plus));
    }
    if (services.pageButtons) services.pageButtons();
}

}  // namespace kelvora::config
