#include "transactions/window/client_list.h"

#include <algorithm>
#include <set>

#include "config/category_desc.h"
#include "core/gensel.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/seek_exact.h"

namespace kelvora::transactions {

namespace {

constexpr size_t kHistoryDescWidth = 35;
constexpr size_t kMemoLeftWidth = 22;
// Record numbers in ten digits, so a HISTORY past 999,999 rows still jumps right.
constexpr int kRecnoWidth = 10;

struct ClientRow {
    int32_t date = 0;
    std::string item;
    std::string type;
    std::string desc;
    std::string memo;
    uint32_t recno = 0;
};

// What one page's rows show: the fixed type text ("" on History: the row's own), the date field.
struct PageRows {
    std::string type;
    std::string dateField;
};

PageRows pageRowsOf(const std::string& table) {
    if (table == "MERCH") return {"Pawn/Buy", "A_DATE"};
    if (table == "PAWN") return {"Pawn", "PREV_DATE"};
    if (table == "LAYAWAY") return {"LayAw", "DATE"};
    return {"", "DATE"};
}

QString heading(core::RunState& rs, double number) {
    std::string lname, fname;
    {
        core::Borrow vendors(rs, "VENDORS");
        dbf::WorkArea& area = vendors.area();
        core::check(area.setOrder("vend_no"));
        if (core::seekExact(rs.db().settings(), area, dbf::Value::number(number), true)) {
            lname = core::textOf(area, "LNAME");
            fname = core::textOf(area, "FNAME");
        }
    }
    return QString::fromLatin1(lname + ", " + fname) + QStringLiteral(" (Client # ") +
           QString::number(static_cast<qlonglong>(number)) + QLatin1Char(')');
}

}  // namespace

uint32_t listcustvendtrx(core::RunState& rs, double custNo, double vendNo) {
    dbf::WorkArea* selected = rs.db().selected();
    if (selected == nullptr) return 0;
    const std::string table = core::upperAscii(selected->alias());
    const bool history = table == "HISTORY";
    const bool byQuantity = table == "MERCH" || table == "LAYAWAY";
    const PageRows page = pageRowsOf(table);
    size_t descWidth = kHistoryDescWidth;
    if (!history)
        for (const dbf::ColumnInfo& c : selected->columns())
            if (core::upperAscii(c.name) == "DESC0") descWidth = static_cast<size_t>(c.width);

    core::SelectionKeeper keepSelection(rs.db());
    std::vector<ClientRow> rows;
    {
        core::Borrow borrowed(rs, selected->alias());
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setFilter(""));
        std::set<uint32_t> seen;
        auto collect = [&](std::string_view tag, std::string_view field, double number) {
            core::check(area.setOrder(tag));
            if (!core::seekExact(rs.db().settings(), area, dbf::Value::number(number), true))
                return;
            for (; !area.eof() && core::numberOf(area, field) == number;
                 core::check(area.skip(1))) {
                const bool open = byQuantity ? core::numberOf(area, "QTY") > 0 : !area.deleted();
                if (!open || !seen.insert(area.recno()).second) continue;
                ClientRow row;
                row.type = page.type;
                if (history) {
                    row.type = core::textOf(area, "TRX_TYPE");
                    if (row.type == "Scrap" || row.type == "Fees") continue;
                    row.desc = config::des0(rs, core::rawTextOf(area, "CATEGORY"));
                } else {
                    row.desc = core::rawTextOf(area, "DESC0");
                }
                if (row.desc.size() > descWidth) row.desc.resize(descWidth);
                row.date = core::dateOf(area, page.dateField).jd;
                row.item = core::rawTextOf(area, "ITEM_NO");
                row.memo = core::rawTextOf(area, "MEMO").substr(0, kMemoLeftWidth);
                row.recno = area.recno();
                rows.push_back(std::move(row));
            }
        };
        if (history || table == "LAYAWAY") collect("cust_no", "CUST_NO", custNo);
        if (table != "LAYAWAY") collect("vend_no", "VEND_NO", vendNo);
    }
    if (rows.empty()) {
        (void)core::MBox(rs.ui(), QStringLiteral("No matching records for client found."),
                         QStringLiteral("Notice:"));
        return 0;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ClientRow& a, const ClientRow& b) {
        return a.date != b.date ? a.date < b.date : a.item < b.item;
    });

    const int typeWidth = history ? 6 : static_cast<int>(page.type.size());
    auto made =
        rs.db().createCursor("ShowRs", {{"TRX_TYPE", 'C', typeWidth, 0},
                                        {"DATE", 'D', 8, 0},
                                        {"DESC0", 'C', static_cast<int>(descWidth), 0},
                                        {"MEMOLEFT", 'C', static_cast<int>(kMemoLeftWidth), 0},
                                        {"ALIASRECNO", 'N', kRecnoWidth, 0}});
    core::check(made.status());
    for (const ClientRow& row : rows) {
        core::check((*made)->appendBlank().status());
        core::check(
            (*made)->replace({{"TRX_TYPE", dbf::Value::character(row.type)},
                              {"DATE", dbf::Value::date(dbf::Date{row.date})},
                              {"DESC0", dbf::Value::character(row.desc)},
                              {"MEMOLEFT", dbf::Value::character(row.memo)},
                              {"ALIASRECNO", dbf::Value::number(static_cast<double>(row.recno))}}));
    }
    auto shown = core::TransferCursor(rs, "ShowRs", "ShowTrx", true);
    core::check(shown.status());
    dbf::WorkArea& list = **shown;
    struct CloseList {
        core::RunState& rs;
        ~CloseList() { (void)rs.db().close("ShowTrx"); }
    } closeList{rs};
    for (const char* tag : {"Trx_Type", "DATE", "Desc0"})
        core::check(list.store().createTag({tag, tag, "", false, false}));
    core::check(list.setOrder("Desc0"));
    core::check(list.goTop());

    core::GenSelOptions options;
    options.topLine = heading(rs, custNo);
    options.widthFactor = 0.5;
    const QString chosen =
        core::GenSel(rs,
                     QStringLiteral("S ECANCEL READONLY TAGSORT|") + kClientListCaption +
                         QStringLiteral("|ShowTrx||Trx_type,Date,Desc0,MemoLeft|"
                                        "Trx_type,Date,Description,Memo"),
                     options);
    if (chosen != QLatin1String(core::kRecordSelectionMade)) return 0;
    dbf::WorkArea* after = rs.db().area("ShowTrx");
    return after == nullptr ? 0 : static_cast<uint32_t>(core::numberOf(*after, "ALIASRECNO"));
}

}  // namespace kelvora::transactions
