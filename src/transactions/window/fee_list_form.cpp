#include "transactions/window/fee_list_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace kelvora::transactions {

namespace {

const ui::NumberMask& moneyMask() {
    static const ui::NumberMask mask = *ui::NumberMask::parse(QStringLiteral("999,999.99"));
    return mask;
}
const ui::NumberMask& typedMask() {
    static const ui::NumberMask mask = *ui::NumberMask::parse(QStringLiteral("#####.##"));
    return mask;
}

// A box that only shows: no focus, so no caret either.
ui::MaskedNumberEdit* shownBox(const ui::NumberMask& mask, QWidget* parent) {
    auto* box = new ui::MaskedNumberEdit(mask, parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

FeeListForm::FeeListForm(core::RunState& rs, TrxType type, QWidget* parent)
    : ui::Form(parent),
      rs_(rs),
      list_(rs, type),
      lines_(new ui::FixedListBox(this)),
      feeTotal_(shownBox(moneyMask(), this)),
      typeLabel_(new QLabel(list_.typeText(), this)),
      prior_(shownBox(typedMask(), this)),
      pawnCharge_(shownBox(typedMask(), this)),
      markup_(new ui::MaskedNumberEdit(typedMask(), this)),
      percent_(new QLabel(list_.percent(), this)),
      forward_(new ui::MaskedNumberEdit(typedMask(), this)),
      total_(shownBox(moneyMask(), this)),
      exit_(new QPushButton(QStringLiteral("Exit"), this)) {
    setObjectName(QStringLiteral("feelist"));
    setWindowTitle(list_.caption());
    setDecoration({.closeBox = true, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setHelpTopic(QStringLiteral("pawns.htm#feelist"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Click on any line to add/remove fee."), this));
    auto* heading = new QLabel(
        QStringLiteral("#   FeeName                                                               "
                       "Amount"),
        this);
    heading->setFont(lines_->font());
    layout->addWidget(heading);
    lines_->setLines(list_.lines());
    lines_->setEnabled(list_.enterable());
    // A click toggles its fee; no line ever shows as chosen.
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(lines_);

    auto* others = new QGroupBox(QStringLiteral(" OtherFees "), this);
    auto* othersRow = new QGridLayout(others);
    othersRow->addWidget(new QLabel(QStringLiteral("FeeTotal:"), others), 0, 0);
    othersRow->addWidget(feeTotal_, 0, 1);
    othersRow->addWidget(new QLabel(QStringLiteral("(not included above)"), others), 0, 2);
    layout->addWidget(others);

    auto* grid = new QGridLayout;
    grid->addWidget(typeLabel_, 0, 0, 1, 3);
    auto* priorLabel = new QLabel(QStringLiteral("PriorAmt:"), this);
    auto* chargeLabel = new QLabel(QStringLiteral("PawnCharge:"), this);
    grid->addWidget(priorLabel, 1, 0);
    grid->addWidget(prior_, 1, 1);
    grid->addWidget(chargeLabel, 2, 0);
    grid->addWidget(pawnCharge_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("PawnMarkup:"), this), 3, 0);
    grid->addWidget(markup_, 3, 1);
    grid->addWidget(percent_, 3, 2);
    auto* forwardLabel = new QLabel(QStringLiteral("CarryForward:"), this);
    grid->addWidget(forwardLabel, 4, 0);
    grid->addWidget(forward_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total:"), this), 5, 0);
    grid->addWidget(total_, 5, 1);
    layout->addLayout(grid);
    layout->addWidget(exit_);

    const bool prior = list_.priorShown();
    for (QWidget* w : std::initializer_list<QWidget*>{priorLabel, prior_, chargeLabel, pawnCharge_})
        w->setVisible(prior);
    prior_->setDecimalValue(list_.prior());
    pawnCharge_->setDecimalValue(list_.pawnCharge());
    markup_->setDecimalValue(list_.markup());
    if (!list_.markupEditable()) {
        markup_->setReadOnly(true);
        markup_->setFocusPolicy(Qt::NoFocus);
    }
    forwardLabel->setVisible(list_.forwardShown());
    forward_->setVisible(list_.forwardShown());
    forward_->setDecimalValue(list_.forward());
    showTotals();

    setEscapeButton(exit_);
    setBypassesValidation(exit_);
    connect(exit_, &QPushButton::clicked, this, [this] { done(0); });
    setCloseBoxHandler([this] { done(0); });
    connect(lines_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { clickLine(lines_->row(item)); });
    connect(markup_, &QLineEdit::editingFinished, this, [this] { leaveMarkup(); });
    connect(forward_, &QLineEdit::editingFinished, this, [this] { leaveForward(); });
}

void FeeListForm::showTotals() {
    feeTotal_->setDecimalValue(list_.feeTotal());
    total_->setDecimalValue(list_.total());
}

void FeeListForm::clickLine(int row) {
    if (!list_.enterable() || row < 0 || row >= lines_->count()) return;
    list_.toggle(row);
    lines_->item(row)->setText(list_.lines().at(row));
    lines_->setCurrentRow(-1);
    showTotals();
}

void FeeListForm::leaveMarkup() {
    if (!list_.markupEditable()) return;
    // Read from the text with a sign allowed, so a negative is seen and refused, never read as 0.
    const std::optional<dbf::Decimal> typed = typedMask().allowingSign().read(markup_->text());
    // Unchanged is what the box showed: a markup of more places stays exact unless typed over.
    const dbf::Decimal shown = list_.markup().rounded(typedMask().decimals());
    if (!typed || (*typed != shown && !list_.setMarkup(*typed))) rs_.ui().beep();
    markup_->setDecimalValue(list_.markup());
    showTotals();
}

void FeeListForm::leaveForward() {
    if (!list_.forwardShown()) return;
    list_.setForward(forward_->decimalValue());
}

void FeeListForm::onClose() {
    // What is typed in a box the clerk has not left counts as well.
    leaveMarkup();
    leaveForward();
    list_.close();
}

void feelist(core::RunState& rs, TrxType type) {
    if (type != TrxType::Pawn && type != TrxType::Paymt && type != TrxType::Redeem) return;
    FeeListForm form(rs, type);
    (void)rs.ui().runModal(form);
}

}  // namespace kelvora::transactions
