#include "transactions/posting/trx_label.h"

#include <QJsonObject>
#include <optional>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "platform/os/hooks.h"
#include "transactions/posting/trx_bak.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;
using dbf::Value;

constexpr const char* kLabelCursor = "PawnTemp";
constexpr int kLargestLabelRun = 1000;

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

int labeldbf(core::RunState& rs, LabelKind kind, int largest, std::string_view source) {
    dbf::WorkArea& labels = *rs.db().area(kLabelCursor);
    int made = 0;
    if (kind == LabelKind::InvL) {
        const dbf::WorkArea* row = rs.db().area(source);
        if (row == nullptr || row->eof()) return 0;
        dbf::Record label;
        for (const char* name : {"A_DATE", "DESC0", "MEMO", "ITEM_NO", "VEND_NO", "TRX_NO"})
            label.set(name, core::fieldOf(*row, name));
        label.set("RETAIL_EA", perUnit(*row, "RETAIL_EA", "RETAIL"));
        label.set("COST_EA", perUnit(*row, "COST_EA", "COST"));
        core::check(dbf::appendFrom(labels, label).status());
        return 1;
    }
    dbf::WorkArea* lines = rs.db().area(source);
    if (lines == nullptr) return 0;
    auto count = lines->recordCount();
    core::check(count.status());
    for (uint32_t recno = 1; recno <= *count && made < largest; ++recno) {
        core::check(lines->goTo(recno));
        if (lines->deleted()) continue;
        core::check(dbf::appendCopyOf(labels, *lines).status());
        ++made;
    }
    return made;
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
        const int labels = labeldbf(rs, kind, kLargestLabelRun, source);
        if (dbf::WorkArea* back = rs.db().area(source); back != nullptr && sourceRecno != 0)
            (void)back->goTo(sourceRecno);
        if (labels > 0) {
            const core::ReportValues values =
                labelProgramValues(rs, kind == LabelKind::ItemL ? "ItemL" : "InvL", labels);
            core::Borrow local(rs, "LOCAL");
            const bool onePerPage = core::numberOf(local.area(), "LABELS_PG") == 1;
            const QString printer = QString::fromStdString(
                core::trimRight(core::fieldOf(local.area(), "LBL_PRT").bytes()));
            if (print != nullptr)
                core::PrintReport(
                    rs, *print, onePerPage ? QStringLiteral("itemlbl1") : QStringLiteral("itemlbl"),
                    printer, QStringLiteral("label(s)"), 1, kLabelCursor, values);
            printed = labels;
        } else if (caller == LabelCaller::Menu) {
            (void)core::MBox(rs.ui(), QString::fromLatin1(kNoLabels), QStringLiteral("Notice!"));
        }
    }
    return printed;
}

}  // namespace kelvora::transactions
