#include "transactions/posting/trx_label.h"

#include <QJsonObject>
#include <algorithm>
#include <optional>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/small_services.h"
#include "platform/os/hooks.h"
#include "transactions/posting/trx_bak.h"
#include "transactions/tables/trx_types.h"
#include "transactions/window/qcheck.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;
using dbf::Value;

constexpr const char* kLabelCursor = "PawnTemp";
constexpr int kLargestLabelRun = 1000;
constexpr int kLabelsPerSheet = 30;

bool shopPrintsItemLabels(core::RunState& rs) {
    if (!rs.db().area("PARAMS") && !rs.db().findTableFile("PARAMS")) return false;
    core::Borrow params(rs, "PARAMS");
    return core::logicalOf(params.area(), "PRINT_IL");
}

// The type of the labels' transaction: the current TRX line's in the posting, else the
// workstation's last.
std::optional<TrxType> labelType(core::RunState& rs, LabelCaller caller) {
    if (caller == LabelCaller::Posting) {
        if (dbf::WorkArea* trx = rs.db().area("TRX"); trx != nullptr && !trx->eof())
            return trxTypeFromName(core::textOf(*trx, "TRX_TYPE"));
        return std::nullopt;
    }
    core::Borrow local(rs, "LOCAL");
    return trxTypeFromName(core::textOf(local.area(), "TRX_TYPE"));
}

// Per-unit amounts of an inventory row: a PAWN row keeps totals.
Value perUnit(const dbf::WorkArea& row, const char* each, const char* total) {
    if (dbf::findColumn(row.columns(), each) >= 0) return core::fieldOf(row, each);
    const Decimal qty = core::decimalOf(row, "QTY");
    if (qty.isZero()) return Value::fromDecimal(core::decimalOf(row, total));
    return Value::fromDecimal(core::decimalOf(row, total).dividedBy(qty, 2));
}

// The workstation's label sheet: labels per sheet (anything but 1 is the 30-label sheet) and the
// labels already used on it.
struct Sheet {
    int perSheet = kLabelsPerSheet;
    int used = 0;

    // Blank rows over the used positions; a used count of a whole sheet or more is a fresh sheet.
    [[nodiscard]] int leadIn() const { return perSheet > 1 && used < perSheet ? used : 0; }
    // The sheet flag of a cursor row (0-based, lead-in included): it changes at every sheet.
    [[nodiscard]] bool flagOfRow(uint32_t row) const {
        return (row / static_cast<uint32_t>(perSheet)) % 2 == 0;
    }
};

Sheet sheetOf(core::RunState& rs) {
    core::Borrow local(rs, "LOCAL");
    Sheet sheet;
    if (core::numberOf(local.area(), "LABELS_PG") == 1) sheet.perSheet = 1;
    sheet.used = std::max(0, static_cast<int>(core::numberOf(local.area(), "LAST_LABEL")));
    return sheet;
}

// The quantity prompt of one label: 0 when cancelled.
int labelQuantity(core::RunState& rs, const QString& title, const std::string& description) {
    const QString message = QString::fromStdString(core::trimBoth(description)).left(40) +
                            QStringLiteral("\nLabel printer ready? Enough labels?");
    return qcheck(rs.ui(), title, message, QStringLiteral("Print "), 1, kLargestLabelRun);
}

bool hasLiveLines(dbf::WorkArea& lines) {
    auto count = lines.recordCount();
    core::check(count.status());
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(lines.goTo(recno));
        if (!lines.deleted()) return true;
    }
    return false;
}

// The lines of the transaction being posted, else those of the workstation's last one.
int addTransactionLabels(core::RunState& rs, dbf::WorkArea& labels) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    const bool current = trx != nullptr && hasLiveLines(*trx);
    std::optional<TrxBakOpen> bak;
    if (!current && !rs.db().area(kTrxBakAlias)) bak.emplace(rs);
    dbf::WorkArea* lines = current ? trx : rs.db().area(kTrxBakAlias);
    if (lines == nullptr) return 0;
    auto count = lines->recordCount();
    core::check(count.status());
    int made = 0;
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(lines->goTo(recno));
        if (lines->deleted()) continue;
        const std::string description = core::textOf(*lines, "DESC0");
        const QString title = current ? QStringLiteral("Label Printing!")
                                      : QString::fromStdString(core::trimBoth(description)) +
                                            QStringLiteral(" Label Printing!");
        const int copies = labelQuantity(rs, title, description);
        for (int n = 0; n < copies; ++n)
            core::check(dbf::appendCopyOf(labels, *lines).status());
        made += copies;
    }
    return made;
}

// "LAST, FIRST" of a vendor number; empty for 0 or a number not in the register.
std::string vendorName(core::RunState& rs, int vendNo) {
    if (vendNo == 0) return {};
    core::Borrow vendors(rs, "VENDORS");
    dbf::WorkArea& area = vendors.area();
    core::check(area.setFilter(""));
    core::check(area.setOrder("vend_no"));
    core::ExactLookup exact(rs.db().settings());
    auto found = area.seek(Value::number(vendNo));
    core::check(found.status());
    if (!*found) return {};
    return core::trimBoth(core::textOf(area, "LNAME")) + ", " +
           core::trimBoth(core::textOf(area, "FNAME"));
}

// The page's current row, as many times as asked.
int addInventoryLabels(core::RunState& rs, dbf::WorkArea& labels, std::string_view source) {
    const dbf::WorkArea* row = rs.db().area(source);
    if (row == nullptr || row->eof()) return 0;
    dbf::Record label;
    for (const char* name : {"A_DATE", "DESC0", "MEMO", "ITEM_NO", "VEND_NO", "TRX_NO"})
        label.set(name, core::fieldOf(*row, name));
    label.set("RETAIL_EA", perUnit(*row, "RETAIL_EA", "RETAIL"));
    label.set("COST_EA", perUnit(*row, "COST_EA", "COST"));
    label.set("NEWPAGE", Value::logical(true));
    const int vendNo = static_cast<int>(core::numberOf(*row, "VEND_NO"));
    const std::string description = core::textOf(*row, "DESC0");
    const int copies = labelQuantity(rs, QStringLiteral("Label Printing!"), description);
    if (copies == 0) return 0;
    label.set("VENDORNAME", Value::character(vendorName(rs, vendNo)));
    for (int n = 0; n < copies; ++n)
        core::check(dbf::appendFrom(labels, label).status());
    return copies;
}

// One address row per marked customer above 99, in VENDORS' current order.
int addAddressLabels(core::RunState& rs, dbf::WorkArea& labels, const AddressMarks& marked) {
    dbf::WorkArea* vendors = rs.db().area("VENDORS");
    if (vendors == nullptr || !marked) return 0;
    const uint32_t keep = vendors->recno();
    int made = 0;
    core::check(vendors->goTop());
    while (!vendors->eof()) {
        if (!vendors->deleted() && core::numberOf(*vendors, "VEND_NO") > 99 &&
            marked(vendors->recno())) {
            dbf::Record label;
            for (const char* name :
                 {"LNAME", "FNAME", "MI", "ADDRESS1", "ADDRESS2", "CITY", "STATE_PROV"})
                label.set(name, core::fieldOf(*vendors, name));
            label.set("POSTAL_ZIP",
                      Value::character(core::textOf(*vendors, "POSTAL_ZIP").substr(0, 6)));
            core::check(dbf::appendFrom(labels, label).status());
            ++made;
        }
        core::check(vendors->skip());
    }
    if (keep != 0) (void)vendors->goTo(keep);
    return made;
}

// The label cursor for one label run, closed however the run ends.
class LabelCursor {
  public:
    explicit LabelCursor(core::RunState& rs) : rs_(rs), keep_(rs.db()) {
        if (rs_.db().area(kLabelCursor)) core::check(rs_.db().close(kLabelCursor));
        core::check(rs_.db().createCursor(kLabelCursor, core::itemLabelColumns()).status());
    }
    ~LabelCursor() { (void)rs_.db().close(kLabelCursor); }
    LabelCursor(const LabelCursor&) = delete;
    LabelCursor& operator=(const LabelCursor&) = delete;

  private:
    core::RunState& rs_;
    core::SelectionKeeper keep_;
};

}  // namespace

std::vector<dbf::ColumnInfo> addressLabelColumns() {
    return {{"LNAME", 'C', 30, 0},     {"FNAME", 'C', 20, 0},     {"MI", 'C', 1, 0},
            {"ADDRESS1", 'C', 30, 0},  {"ADDRESS2", 'C', 30, 0},  {"CITY", 'C', 20, 0},
            {"STATE_PROV", 'C', 3, 0}, {"POSTAL_ZIP", 'C', 6, 0}, {"NEWPAGE", 'L', 1, 0}};
}

core::ReportValues labelProgramValues(core::RunState& rs, std::string_view kind, int labels) {
    const os::HookRunner hooks(QString::fromStdString(rs.localpath),
                               QString::fromStdString(rs.datapath));
    core::ReportValues values;
    for (int n = 1; n <= 3; ++n) {
        const QString name = QStringLiteral("lbli") + QString::number(n);
        QString result;
        if (hooks.exists(name)) {
            const QJsonObject inputs{
                {QStringLiteral("kind"), QString::fromLatin1(kind.data(), kind.size())},
                {QStringLiteral("labels"), labels},
                {QStringLiteral("cursor"), QLatin1String(kLabelCursor)}};
            const os::HookResult ran = hooks.run(name, inputs);
            if (ran.succeeded()) result = ran.outputs.value(u"result").toString();
        }
        values.set(QStringLiteral("lblc") + QString::number(n), result);
    }
    return values;
}

LabelRun labeldbf(core::RunState& rs, LabelKind kind, int /*largest*/, std::string_view source,
                  const AddressMarks& marked) {
    core::GetFocus(rs);
    dbf::WorkArea& labels = *rs.db().area(kLabelCursor);
    const Sheet sheet = sheetOf(rs);
    for (int n = 0; n < sheet.leadIn(); ++n) {
        dbf::Record blank;
        blank.set("NEWPAGE", Value::logical(true));
        core::check(dbf::appendFrom(labels, blank).status());
    }
    int made = 0;
    switch (kind) {
        case LabelKind::ItemL:
            made = addTransactionLabels(rs, labels);
            break;
        case LabelKind::InvL:
            made = addInventoryLabels(rs, labels, source);
            break;
        case LabelKind::AddrsL:
            made = addAddressLabels(rs, labels, marked);
            break;
    }
    // The layouts start a sheet where the flag changes; the inventory label keeps it set.
    if (kind != LabelKind::InvL) {
        auto rows = labels.recordCount();
        core::check(rows.status());
        for (uint32_t recno = static_cast<uint32_t>(sheet.leadIn()) + 1; recno <= *rows; ++recno) {
            core::check(labels.goTo(recno));
            core::store(labels, "NEWPAGE", Value::logical(sheet.flagOfRow(recno - 1)));
        }
    }
    core::check(labels.goTop());
    LabelRun run{made, std::nullopt};
    if (sheet.perSheet > 1) run.lastLabel = (sheet.leadIn() + made) % sheet.perSheet;
    return run;
}

void storeLastLabel(core::RunState& rs, const LabelRun& run) {
    if (!run.lastLabel) return;
    core::Borrow local(rs, "LOCAL");
    core::store(local.area(), "LAST_LABEL", Value::fromDecimal(Decimal(*run.lastLabel)));
    core::check(local.area().flush());
}

int TrxLabel(core::RunState& rs, LabelKind kind, LabelCaller caller, core::PrintServices* print) {
    if (!shopPrintsItemLabels(rs)) {
        // The posting prints no labels without a word; the menu's commands say why.
        if (caller == LabelCaller::Menu)
            (void)core::MBox(rs.ui(), QString::fromLatin1(kItemLabelsOff),
                             QStringLiteral("Notice!"));
        return 0;
    }
    std::string source;
    if (kind == LabelKind::ItemL) {
        const std::optional<TrxType> type = labelType(rs, caller);
        if (type != TrxType::Buy && type != TrxType::Pawn) {
            if (rs.trx.items == 0 && caller == LabelCaller::Menu)
                (void)core::MBox(rs.ui(),
                                 QStringLiteral("Last transaction for this station did not "
                                                "require labels."),
                                 QStringLiteral("Notice!"));
            return 0;
        }
        source = caller == LabelCaller::Posting ? "TRX" : std::string(kTrxBakAlias);
    } else {
        if (rs.brno != 2 && rs.brno != 3) {
            rs.ui().beep();
            rs.ui().transient(
                QStringLiteral("Labels reprinted only from MERCH and PAWN inventory pages"));
            return 0;
        }
        source = rs.dbfname[static_cast<size_t>(rs.brno)];
    }

    const std::optional<TrxBakOpen> bak =
        source == kTrxBakAlias ? std::optional<TrxBakOpen>(std::in_place, rs) : std::nullopt;
    const dbf::WorkArea* sourceArea = rs.db().area(source);
    const uint32_t sourceRecno = sourceArea != nullptr ? sourceArea->recno() : 0;
    int printed = 0;
    {
        LabelCursor cursor(rs);
        const LabelRun run = labeldbf(rs, kind, kLargestLabelRun, source);
        if (dbf::WorkArea* back = rs.db().area(source); back != nullptr && sourceRecno != 0)
            (void)back->goTo(sourceRecno);
        if (run.labels > 0) {
            const core::ReportValues values =
                labelProgramValues(rs, kind == LabelKind::ItemL ? "ItemL" : "InvL", run.labels);
            bool onePerPage = false;
            QString printer;
            {
                core::Borrow local(rs, "LOCAL");
                onePerPage = core::numberOf(local.area(), "LABELS_PG") == 1;
                printer = QString::fromStdString(
                    core::trimRight(core::fieldOf(local.area(), "LBL_PRT").bytes()));
            }
            if (print != nullptr &&
                core::PrintReport(
                    rs, *print, onePerPage ? QStringLiteral("itemlbl1") : QStringLiteral("itemlbl"),
                    printer, QStringLiteral("label(s)"), 1, kLabelCursor, values) &&
                !core::previewsLabels(rs))
                storeLastLabel(rs, run);
            printed = run.labels;
        } else if (caller == LabelCaller::Menu) {
            (void)core::MBox(rs.ui(), QString::fromLatin1(kNoLabels), QStringLiteral("Notice!"));
        }
    }
    return printed;
}

}  // namespace kelvora::transactions
