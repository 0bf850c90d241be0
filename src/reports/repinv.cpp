#include "reports/repinv.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "platform/os/code_page.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_format.h"
#include "platform/ui/hot_keys.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "reports/reptrx.h"
#include "reports/trx_lines.h"

namespace kelvora::reports {

namespace {

constexpr const char* kFullFilter = "!DELETED() AND REPLEVEL >= 1";
constexpr const char* kSummaryFilter = "!DELETED() AND REPLEVEL = 2";

std::string today(core::RunState& rs) {
    return reportDate(ui::DateFormat::fromLocale(), rs.clock().today());
}

}  // namespace

namespace repinv_program {

std::string Des01(core::RunState& rs, const std::string& code) {
    if (code.empty()) return {};
    const std::string key = code.substr(0, 1) + std::string(7, '\0');
    // The run holds CATEGORY borrowed; read alone it is borrowed here.
    std::optional<core::Borrow> borrowed;
    dbf::WorkArea* open = rs.db().area("CATEGORY");
    if (!open) open = &borrowed.emplace(rs, "CATEGORY").area();
    dbf::WorkArea& tree = *open;
    const auto count = tree.store().recordCount();
    core::check(count.status());
    const int at = dbf::findColumn(tree.columns(), "CATEGORY");
    const int descr = dbf::findColumn(tree.columns(), "DESCR");
    if (at < 0 || descr < 0) return {};
    dbf::Row row;
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(tree.store().read(recno, row));
        if (row.deleted) continue;
        if (core::valueRawText(&row.values[static_cast<size_t>(at)]) == key)
            return core::valueText(&row.values[static_cast<size_t>(descr)]);
    }
    return {};
}

bool GetLines(core::RunState& rs, const InventoryChoice& choice) {
    dbf::WorkArea* temp = rs.db().area(kPawnTemp);
    if (!temp) return false;
    const QString generating = QString::fromLatin1(kGeneratingReport);
    (void)core::pcdone(rs, true, 0, generating);
    struct Close {
        core::RunState& rs;
        ~Close() { (void)core::pcdone(rs); }
    } close{rs};
    const std::string filter = temp->filterText();
    core::check(temp->setFilter("!DELETED()"));
    core::check(temp->deleteFor().status());
    core::check(temp->setFilter(filter));
    std::vector<InventoryItem> items = inventoryItems(rs, choice, rs.clock().today());
    if (items.empty()) return false;
    (void)core::pcdone(rs, true, 50, generating);
    const std::vector<InventoryLine> lines = inventoryLines(
        std::move(items), [&rs](const std::string& code) { return Des01(rs, code); });
    for (const InventoryLine& line : lines) {
        dbf::Row row;
        row.values = {dbf::Value::character(line.text), dbf::Value::character(line.alias),
                      dbf::Value::character(line.itemNo), dbf::Value::number(line.level)};
        core::check(temp->appendRow(row).status());
    }
    (void)core::pcdone(rs, true, 100, generating);
    core::check(temp->goTop());
    return true;
}

}  // namespace repinv_program

RepInvForm::RepInvForm(core::RunState& rs, core::PrintServices& print) : rs_(rs), print_(print) {
    setObjectName(QStringLiteral("RepInv"));
    setWindowTitle(QStringLiteral("Inventory Report"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});

    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    merch_ = new QCheckBox(QStringLiteral("Merch"), this);
    pawn_ = new QCheckBox(QStringLiteral("Pawn"), this);
    layaway_ = new QCheckBox(QStringLiteral("LayAway"), this);
    for (QCheckBox* box : {merch_, pawn_, layaway_}) {
        box->setChecked(true);
        boxes->addWidget(box);
    }
    choices->addLayout(boxes);
    kinds_ = new ui::OptionGroup(Qt::Vertical, this);
    for (const char* caption : {"Full", "Summary"}) {
        QRadioButton* option = kinds_->addOption(QString::fromLatin1(caption));
        connect(option, &QRadioButton::clicked, this,
                [this, n = kinds_->count()] { chooseKind(n); });
    }
    kinds_->setChoice(1);
    choices->addWidget(kinds_);
    layout->addLayout(choices);

    auto* buttons = new QHBoxLayout;
    auto* view = new QPushButton(QStringLiteral("&View"), this);
    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("Help"));
    for (QPushButton* b : {view, printButton, exitButton, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(view, &QPushButton::clicked, this, &RepInvForm::pressView);
    connect(printButton, &QPushButton::clicked, this, &RepInvForm::pressPrint);
    connect(exitButton, &QPushButton::clicked, this, &RepInvForm::pressExit);
    connect(help, &QPushButton::clicked, this, &RepInvForm::pressHelp);
    setEscapeButton(exitButton);
    view->setFocus();
}

InventoryChoice RepInvForm::choice() const {
    return {merch_->isChecked(), pawn_->isChecked(), layaway_->isChecked()};
}

void RepInvForm::chooseKind(int kind) {
    kinds_->setChoice(kind);
    if (dbf::WorkArea* temp = rs_.db().area(kPawnTemp)) {
        core::check(temp->setFilter(kind == 2 ? kSummaryFilter : kFullFilter));
        core::check(temp->goTop());
    }
}

bool RepInvForm::ready() {
    const InventoryChoice chosen = choice();
    if (!chosen.any()) return false;
    if (chosen.digits() != builtFor_) {
        hasItems_ = repinv_program::GetLines(rs_, chosen);
        builtFor_ = chosen.digits();
        ++builds_;
    }
    if (!hasItems_) {
        (void)core::MBox(rs_.ui(),
                         QStringLiteral("No inventory items exist for selected inventories"),
                         QStringLiteral("Notice:"));
        return false;
    }
    chooseKind(kinds_->choice() == 2 ? 2 : 1);
    return true;
}

void RepInvForm::pressView() {
    if (!ready()) return;
    const ui::ClearedHotKeys cleared(rs_.ui().hotKeys());
    const std::string title = choice().names() + "Inventory Report - " + today(rs_);
    Repshow(rs_, os::decodeText(title), kInventoryHeading, QString(), false);
}

void RepInvForm::pressPrint() {
    if (!ready()) return;
    ReportHeadings headings;
    headings.footerL = today(rs_) + " - " + choice().names() + "Inventory Report";
    (void)printPawnTemp(rs_, print_, headings);
}

void RepInvForm::pressHelp() {
    rs_.ui().showHelp(QStringLiteral("InventoryRep.htm"));
}

void repinv(core::RunState& rs, core::PrintServices& print) {
    core::hidemain(rs);
    struct Show {
        core::RunState& rs;
        ~Show() { core::showmain(rs); }
    } show{rs};
    core::Borrow category(rs, "CATEGORY");
    core::check(category.area().setOrder("category"));
    PawnTemp temp(rs, {{"ALIAS", 'C', 7, 0}, {"ITEM_NO", 'C', 7, 0}, {"REPLEVEL", 'N', 1, 0}});
    core::check(temp.area().setFilter(kFullFilter));
    RepInvForm form(rs, print);
    (void)rs.ui().runModal(form);
}

}  // namespace kelvora::reports
