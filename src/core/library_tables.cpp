#include "library_tables.h"

#include <QString>

#include "core/error_handler.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/workarea_stack.h"
#include "platform/dbf/table.h"
#include "platform/os/code_page.h"
#include "platform/os/paths.h"

namespace kelvora::core {

using dbf::ColumnInfo;
using dbf::ErrorCode;
using dbf::Result;
using dbf::Status;
using dbf::Value;
using dbf::WorkArea;

namespace {

// UseFile leaves the table selected, so the selected area is the borrowed one. An area standing on
// a row keeps its place; one at the end is moved to the top.
WorkArea& borrowed(RunState& rs, std::string_view table) {
    UseFile(rs, table);
    WorkArea& area = *rs.db().selected();
    if (area.eof()) (void)area.goTop();
    return area;
}

}  // namespace

// The name is kept as an own string because EndFile needs it again in the destructor, when the
// caller's view may already be gone.
Borrow::Borrow(RunState& rs, std::string_view table)
    : rs_(rs), table_(table), area_(borrowed(rs, table)) {}

Borrow::~Borrow() {
    try {
        EndFile(rs_, table_);
    } catch (...) {
        // Giving back while a failure unwinds: the failure is what gets reported.
    }
}

int Navg(WorkArea& area, int direction) {
    const bool back = direction == 1;
    (void)area.skip(back ? -1 : 1);
    // Moving back from the first row sets bof, so the pointer is put on that row again before 1 is
    // returned. Forward works the same way with eof: on the last of three rows, direction 0 stays
    // on row three and gives -1.
    if (back && area.bof()) {
        (void)area.goTop();
        return 1;
    }
    if (!back && area.eof()) {
        (void)area.goBottom();
        return -1;
    }
    return 0;
}

namespace {

// Moves one row and back; true when that move passed the end it tests.
bool atEnd(WorkArea& area, bool first) {
    // At the end there is no current row to return to, so both tests answer true without moving.
    if (area.eof()) return true;
    // A real move follows the current order and filter, which comparing record numbers would not.
    // The goTo afterwards puts the pointer back on the row it came from.
    const uint32_t here = area.recno();
    (void)area.skip(first ? -1 : 1);
    const bool passed = first ? area.bof() : area.eof();
    (void)area.goTo(here);
    return passed;
}

void moveSelected(RunState& rs, bool top) {
    if (!rs.ui().mainIsTop()) return;
    WorkArea* area = rs.db().selected();
    if (!area) return;
    (void)(top ? area->goTop() : area->goBottom());
}

}  // namespace

bool lTopBOF(WorkArea& area) {
    return atEnd(area, true);
}
bool lBottomBOF(WorkArea& area) {
    return atEnd(area, false);
}
void gotop(RunState& rs) {
    moveSelected(rs, true);
}
void gobottom(RunState& rs) {
    moveSelected(rs, false);
}

void GoBrRec(RunState& rs) {
    const auto page = static_cast<size_t>(rs.brno);
    // Pages count from 1. A negative brno becomes a huge size_t in the cast and is turned away by
    // the upper bound.
    if (page < 1 || page >= rs.brrec.size()) return;
    WorkArea* area = rs.db().area(rs.dbfname[page]);
    if (!area) return;
    const auto count = area->recordCount();
    // A count that cannot be read is treated like an empty table, and 0 stands for no remembered
    // record. Otherwise the record is clamped: 120 remembered in a table of 100 records goes to
    // 100.
    if (!count || *count == 0 || rs.brrec[page] == 0) {
        (void)area->goTop();
        rs.brrec[page] = area->eof() ? 0 : area->recno();
        return;
    }
    (void)area->goTo(std::min(rs.brrec[page], *count));
}

Status ZapTable(RunState& rs, std::string_view alias) {
    WorkArea* area = rs.db().area(alias);
    if (!area) return {ErrorCode::NotFound, "No table or cursor " + std::string(alias)};
    return area->zap();
}

namespace {

QString text(std::string_view bytes) {
    return os::decodeText(bytes);
}

// Does not return, so CopyStruct may use the source area after its null test.
[[noreturn]] void refuseAndEnd(RunState& rs, const QString& message) {
    rs.ui().box(message, QStringLiteral("Main/CopyStruct Error:!"), ui::box::kOk);
    endProgram(rs, 1);
}

}  // namespace

Status CopyStruct(RunState& rs, std::string_view source, std::string_view target,
                  std::string_view kind) {
    WorkArea* from = rs.db().area(source);
    if (!from)
        refuseAndEnd(rs, QStringLiteral("SourceAlias: ") + text(source) +
                             QStringLiteral(" does not exist. Process cancelled."));
    const bool cursor = kind == "C" || kind == "c";
    const std::string tablePath =
        os::joinPath(QString::fromStdString(rs.localpath), text(target)).toStdString();
    // An open area of that name blocks both kinds, but a file on disk blocks only the table kind:
    // a cursor may share its name with a stored table.
    const bool exists =
        rs.db().area(target) != nullptr || (!cursor && rs.db().findTableFile(tablePath).ok());
    if (exists)
        refuseAndEnd(rs, QStringLiteral("TargetAlias: ") + text(target) +
                             QStringLiteral(" already exists. Process cancelled."));
    if (cursor) {
        SelectionKeeper keep(rs.db());
        auto made = rs.db().createCursorLike(target, *from);
        return made.status();
    }
    std::vector<dbf::FieldSpec> fields;
    for (const ColumnInfo& c : from->columns())
        fields.push_back({c.name, c.type, c.width, c.decimals});
    // The new table is closed again at once, so a caller that wants to use it has to open it.
    auto made = dbf::Table::create(tablePath, fields);
    if (!made) return made.status();
    return made->close();
}

Result<WorkArea*> TransferCursor(RunState& rs, std::string_view query, std::string_view cursor,
                                 bool closeQuery, int copies) {
    // The query must be open and the cursor name free, or the program ends here. That is why both
    // areas are used below without a null test.
    if (Status made = CopyStruct(rs, query, cursor, "C"); !made) return made;
    WorkArea* from = rs.db().area(query);
    WorkArea* to = rs.db().area(cursor);
    if (Status top = from->goTop(); !top) return top;
    while (!from->eof()) {
        // A count below 1 still copies the row once. Three rows with copies = 2 give six, the
        // duplicates next to each other.
        for (int i = 0; i < std::max(1, copies); ++i) {
            auto added = to->appendRow(from->row());
            if (!added) return added.status();
        }
        if (Status next = from->skip(1); !next) return next;
    }
    if (closeQuery) {
        if (Status closed = rs.db().close(query); !closed) return closed;
    }
    if (Status top = to->goTop(); !top) return top;
    if (Status sel = rs.db().select(to->number()); !sel) return sel;
    return to;
}

std::vector<ColumnInfo> trxColumns() {
    return {
        {"TRX_TYPE", 'C', 6, 0},    {"TRX_COUNT", 'N', 5, 0},  {"CUST_NO", 'N', 6, 0},
        {"CUSTNAME", 'C', 20, 0},   {"PHONE_NO1", 'C', 12, 0}, {"VEND_NO", 'N', 6, 0},
        {"VENDORNAME", 'C', 20, 0}, {"A_DATE", 'D', 8, 0},     {"PREV_DATE", 'D', 8, 0},
        {"ITEM_NO", 'C', 7, 0},     {"CATEGORY", 'C', 8, 0},   {"DESC0", 'C', 70, 0},
        {"MEMO", 'M', 4, 0},        {"QTY", 'N', 7, 0},        {"UNIT", 'C', 5, 0},
        {"LOCATION", 'C', 10, 0},   {"DATE", 'D', 8, 0},       {"TIME", 'C', 8, 0},
        {"DUEDATE", 'D', 8, 0},     {"PREV_DDATE", 'D', 8, 0}, {"DEPOSIT", 'N', 8, 2},
        {"AMTDUE", 'N', 8, 2},      {"PRIORAMT", 'N', 8, 2},   {"COST_EA", 'N', 8, 2},
        {"COST", 'N', 8, 2},        {"PRINCIPAL", 'N', 8, 2},  {"PRICE_EA", 'N', 8, 2},
        {"PRICE", 'N', 8, 2},       {"TAX", 'N', 8, 2},        {"TAXABLE", 'L', 1, 0},
        {"RETAIL_EA", 'N', 8, 2},   {"RETAIL", 'N', 8, 2},     {"MINIMUM_EA", 'N', 8, 2},
        {"MINIMUM", 'N', 8, 2},     {"AMOUNT", 'N', 8, 2},     {"TRXVAL", 'N', 8, 2},
        {"SET_NO", 'N', 1, 0},      {"USER_NO", 'N', 4, 0},    {"USER_NO0", 'N', 4, 0},
        {"TRX_NO", 'C', 6, 0},      {"RECNO", 'N', 9, 0},      {"TRXSTEP", 'N', 2, 0},
        {"PAWNBUY_NO", 'N', 10, 0},
    };
}

std::vector<ColumnInfo> itemLabelColumns() {
    std::vector<ColumnInfo> columns = trxColumns();
    // Index 29, counted from 0, is TAXABLE. Adding or removing a field before it in trxColumns
    // shifts that position and would replace the wrong field here.
    columns[29] = {"NEWPAGE", 'L', 1, 0};
    return columns;
}

Status CreateTrxCursor(RunState& rs) {
    const QString folder = QString::fromStdString(rs.localpath);
    if (!folder.isEmpty() && os::fileExistsCI(folder, QStringLiteral("TRX.DBF"))) {
        if (Status gone =
                dbf::Table::remove(os::joinPath(folder, QStringLiteral("TRX")).toStdString());
            !gone)
            return gone;
    }
    // A cursor that is already open is kept together with its rows.
    if (rs.db().area("TRX")) return {};
    SelectionKeeper keep(rs.db());
    return rs.db().createCursor("TRX", trxColumns()).status();
}

Status CreateLCTemp(RunState& rs) {
    if (rs.db().area("LCTemp")) return {};
    SelectionKeeper keep(rs.db());
    auto made = rs.db().createCursor("LCTemp", {{"LC", 'N', 12, 5}});
    if (!made) return made.status();
    // SaveLC replaces the field in an existing row and GetLC reads it, so the cursor needs this
    // one row from the start.
    return (*made)->appendBlank().status();
}

Status SaveLC(RunState& rs, const dbf::Decimal& amount) {
    if (Status made = CreateLCTemp(rs); !made) return made;
    WorkArea* lc = rs.db().area("LCTemp");
    if (Status top = lc->goTop(); !top) return top;
    return lc->replace("LC", Value::fromDecimal(amount));  // rounded to five places
}

dbf::Decimal GetLC(RunState& rs) {
    WorkArea* lc = rs.db().area("LCTemp");
    if (!lc) return {};
    if (lc->eof()) (void)lc->goTop();
    return decimalOrZero(*lc, "LC");
}

}  // namespace kelvora::core
