#include "transactions/bills/reprint.h"

#include "config/category_desc.h"
#include "config/trxparam_table.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/small_services.h"
#include "platform/dbf/record_vars.h"
#include "platform/dbf/table.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/os/program_error.h"
#include "transactions/bills/bill_amounts.h"
#include "transactions/bills/bill_print.h"
#include "transactions/bills/bill_tables.h"
#include "transactions/bills/bill_texts.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;
using dbf::Value;

constexpr const char* kEol = "\r\n";
constexpr const char* kFooterMark = "_LV_STR_";
constexpr int kFreeRowTries = 20;

std::string number10(long long n) {
    std::string text = std::to_string(n);
    if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
    return text;
}

QString reprintPath(const core::RunState& rs) {
    return os::joinPath(QString::fromStdString(rs.localpath), QString::fromLatin1(kReprintFile));
}

// Rewritten whole in one step: a failed write leaves the last bill's text as it was.
void writeReprintFile(core::RunState& rs, const std::string& text) {
    const dbf::Status s = os::Files::replace(reprintPath(rs), QByteArray::fromStdString(text));
    if (!s)
        throw os::ProgramError(QStringLiteral("Cannot write the reprint file: ") +
                               os::Files::text(s));
}

std::optional<std::string> readReprintFile(core::RunState& rs) {
    const auto found =
        os::findFileCI(QString::fromStdString(rs.localpath), QString::fromLatin1(kReprintFile));
    if (!found) return std::nullopt;
    auto bytes = os::Files::read(*found);
    if (!bytes) return std::nullopt;
    return bytes->toStdString();
}

// A line up to CR LF at `at`; the position after it.
std::optional<std::string> lineAt(const std::string& text, size_t& at) {
    const size_t end = text.find(kEol, at);
    if (end == std::string::npos) return std::nullopt;
    std::string line = text.substr(at, end - at);
    at = end + 2;
    return line;
}

// The line end after a block; a file written without one reads as well.
void skipLineEnd(const std::string& text, size_t& at) {
    if (text.compare(at, 2, kEol) == 0) at += 2;
}

std::optional<size_t> lengthAt(const std::string& text, size_t& at) {
    auto line = lineAt(text, at);
    if (!line) return std::nullopt;
    const std::string digits = core::trimBothPadding(*line);
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    size_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

// Whether the type's lines count their price (else their cost) in the stored total.
bool pricedType(std::optional<TrxType> type) {
    if (!type) return false;
    switch (*type) {
        case TrxType::Sale:
        case TrxType::LaSale:
        case TrxType::LaPmt:
        case TrxType::Refund:
            return true;
        case TrxType::LayAw:
        case TrxType::Buy:
        case TrxType::Pawn:
        case TrxType::Paymt:
        case TrxType::Redeem:
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return false;
    }
    return false;
}

// Whether a line copied back for a reprint takes its price (else its cost) as TRXVAL.
bool shownByPrice(std::optional<TrxType> type) {
    return type == TrxType::LayAw || pricedType(type);
}

// Whether a HISTORY row of the type was billed, so it can be printed again.
bool reprintable(std::optional<TrxType> type) {
    if (!type) return false;
    switch (*type) {
        case TrxType::Sale:
        case TrxType::LaSale:
        case TrxType::Buy:
        case TrxType::Pawn:
        case TrxType::Paymt:
        case TrxType::Redeem:
        case TrxType::LayAw:
        case TrxType::LaPmt:
        case TrxType::PrPmt:
        case TrxType::Refund:
            return true;
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return false;
    }
    return false;
}

void notice(core::RunState& rs, const char* text, const std::string& trxNo) {
    (void)core::MBox(rs.ui(), QString::fromLatin1(text) + QString::fromStdString(trxNo),
                     QStringLiteral("Reprint notice!"));
}

// The lines of the last printed bill (program folder, the workstation's own file, so held
// exclusively while a reprint reads or refills it), made empty in the TRX layout when missing.
// Written with the reprint file, never at a posting without a bill, so the two always hold one
// transaction. Closed again at the end when this opened it.
class ReprintLinesArea {
  public:
    explicit ReprintLinesArea(core::RunState& rs) : rs_(rs) {
        if ((area_ = rs.db().area(kReprintLines)) != nullptr) return;
        const std::string path = rs.localpath + kReprintLines;
        if (!os::findFileCI(QString::fromStdString(rs.localpath),
                            QString::fromLatin1(kReprintLines) + QStringLiteral(".DBF"))) {
            std::vector<dbf::FieldSpec> fields;
            for (const auto& column : core::trxColumns())
                fields.push_back({column.name, column.type, column.width, column.decimals});
            auto made = dbf::Table::create(path, fields);
            core::check(made.status());
            core::check(made->close());
        }
        const core::SelectionKeeper keep(rs.db());
        dbf::AreaOpenOptions options;
        options.alias = kReprintLines;
        options.exclusive = true;
        auto opened = rs.db().open(path, options);
        core::check(opened.status());
        area_ = *opened;
        opened_ = true;
    }
    ~ReprintLinesArea() {
        if (opened_) (void)rs_.db().close(kReprintLines);
    }
    ReprintLinesArea(const ReprintLinesArea&) = delete;
    ReprintLinesArea& operator=(const ReprintLinesArea&) = delete;
    [[nodiscard]] dbf::WorkArea& area() { return *area_; }

  private:
    core::RunState& rs_;
    dbf::WorkArea* area_ = nullptr;
    bool opened_ = false;
};

// REPRINT's row for the bill: the first free row (empty trx_no) that is still free once locked
// and read again, else a new row.
void storeReprintRow(core::RunState& rs, const std::string& trxNo, int count, const Decimal& total,
                     const std::string& text) {
    core::Borrow borrowed(rs, "REPRINT");
    dbf::WorkArea& area = borrowed.area();
    core::check(area.setFilter(""));
    core::check(area.setOrder("trx_no"));
    const std::vector<dbf::FieldAssignment> row = {{"TRX_NO", Value::character(trxNo)},
                                                   {"ITEMCOUNT", Value::number(count)},
                                                   {"REPRINT", Value::character(text)},
                                                   {"TRXITEMTOT", Value::fromDecimal(total)}};
    for (int tries = 0; tries < kFreeRowTries; ++tries) {
        bool seen = false;
        {
            core::ExactLookup exact(rs.db().settings());
            auto found = area.seek(Value::character("      "));
            core::check(found.status());
            while (*found && !area.eof() &&
                   core::trimBothPadding(core::fieldOf(area, "TRX_NO").bytes()).empty() &&
                   area.deleted())
                core::check(area.skip(1));
            seen = *found && !area.eof() && !area.deleted() &&
                   core::trimBothPadding(core::fieldOf(area, "TRX_NO").bytes()).empty();
        }
        if (!seen) break;
        core::HeldRecordLock lock(rs, area);
        core::check(lock.status());
        if (!core::trimBothPadding(core::fieldOf(area, "TRX_NO").bytes()).empty())
            continue;  // taken meanwhile
        core::check(area.replace(row));
        core::check(area.flush());
        return;
    }
    // Filled as it is appended: a blank row would read as free to another station meanwhile.
    dbf::Record filled;
    for (const auto& assignment : row)
        filled.set(assignment.field, assignment.value);
    core::check(dbf::appendFrom(area, filled).status());
    core::check(area.flush());
}

// Copies the bill's lines into TRX (emptied first).
void linesIntoTrx(core::RunState& rs, dbf::WorkArea& bak) {
    dbf::WorkArea& trx = billTrx(rs);
    core::check(trx.zap());
    core::check(bak.goTop());
    while (!bak.eof()) {
        if (!bak.deleted()) core::check(dbf::appendCopyOf(trx, bak).status());
        core::check(bak.skip(1));
    }
}

}  // namespace

std::string reprintText(const BillValues& values) {
    std::string text;
    text += number10(values.pbno) + kEol;
    text += values.origtrx + kEol;
    text += values.origdatec + kEol;
    text += number10(static_cast<long long>(values.cusdat.size())) + kEol;
    // Each block ends its line, so that the next line never runs on from its last one.
    text += values.cusdat + kEol;
    text += number10(static_cast<long long>(values.itemdat.size())) + kEol;
    text += values.itemdat + kEol;
    text += values.bv_str + kFooterMark + values.lv_str;
    return text;
}

std::optional<BillValues> parseReprintText(const std::string& text) {
    BillValues values;
    size_t at = 0;
    auto pbno = lineAt(text, at);
    auto origtrx = pbno ? lineAt(text, at) : std::nullopt;
    auto origdatec = origtrx ? lineAt(text, at) : std::nullopt;
    if (!origdatec) return std::nullopt;
    const std::string pbDigits = core::trimBothPadding(*pbno);
    if (pbDigits.empty() || pbDigits.size() > 10 ||
        pbDigits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    values.pbno = std::stoll(pbDigits);
    values.origtrx = *origtrx;
    values.origdatec = *origdatec;
    auto cusLength = lengthAt(text, at);
    if (!cusLength || *cusLength > text.size() - at) return std::nullopt;
    values.cusdat = text.substr(at, *cusLength);
    at += *cusLength;
    skipLineEnd(text, at);
    auto itemLength = lengthAt(text, at);
    if (!itemLength || *itemLength > text.size() - at) return std::nullopt;
    values.itemdat = text.substr(at, *itemLength);
    at += *itemLength;
    skipLineEnd(text, at);
    const std::string tail = text.substr(at, kMaxReprintTail);
    const size_t mark = tail.find(kFooterMark);
    if (mark == std::string::npos) return std::nullopt;
    values.bv_str = tail.substr(0, mark);
    values.lv_str = tail.substr(mark + std::char_traits<char>::length(kFooterMark));
    return values;
}

void SaveReprint(core::RunState& rs, BillValues& values) {
    const std::vector<uint32_t> lines = billLines(rs);
    values.itemdat = itemText(rs, lines);
    const std::string text = reprintText(values);
    {
        ReprintLinesArea held(rs);
        dbf::WorkArea& copy = held.area();
        core::check(copy.zap());
        dbf::WorkArea& trx = billTrx(rs);
        const uint32_t at = trx.recno();
        for (uint32_t recno : lines) {
            core::check(trx.goTo(recno));
            core::check(dbf::appendCopyOf(copy, trx).status());
        }
        core::check(copy.flush());
        if (at != 0) core::check(trx.goTo(at));
    }
    writeReprintFile(rs, text);
    const LineSums sums = sumLines(rs, lines);
    storeReprintRow(rs, values.trxnum, static_cast<int>(lines.size()),
                    pricedType(trxTypeFromName(values.trxtype)) ? sums.price : sums.cost, text);
}

void ReprintLast(core::RunState& rs, BillServices& services) {
    core::waitwin(rs, QStringLiteral("Please Wait ...."));
    struct CloseWait {
        core::RunState& rs;
        ~CloseWait() { core::waitwin(rs); }
    } closeWait{rs};
    ReprintLinesArea held(rs);
    dbf::WorkArea& bak = held.area();
    auto count = bak.recordCount();
    core::check(count.status());
    if (*count == 0) return;
    const std::optional<std::string> text = readReprintFile(rs);
    if (!text) return;
    core::check(bak.goTo(1));
    const std::string trxNo = core::trimBothPadding(core::fieldOf(bak, "TRX_NO").bytes());
    std::optional<BillValues> values = parseReprintText(*text);
    if (!values) {
        notice(rs, "Reprint information not found for TRX: ", trxNo);
        return;
    }
    linesIntoTrx(rs, bak);
    dbf::WorkArea& trx = billTrx(rs);
    core::check(trx.goTo(1));
    values->trxtype = core::trimBothPadding(core::fieldOf(trx, "TRX_TYPE").bytes());
    values->trxnum = trxNo;
    const Value date = core::fieldOf(trx, "DATE");
    values->trxdate =
        billDate(date.type() == dbf::ValueType::Date ? date.date() : dbf::Date{}, false);
    values->trxtime = core::trimBothPadding(core::fieldOf(trx, "TIME").bytes());
    if (titledType(trxTypeFromName(values->trxtype)))
        if (auto defs = printTextsOf(rs, config::kDefinitionsRow))
            values->pawntitle = core::trimBothPadding(defs->trxname);
    if (auto texts = printTextsOf(rs, values->trxtype)) values->copies = texts->copies;
    TrxBillPrint(rs, services, *values);
    core::check(trx.zap());
}

void ReprintHist(core::RunState& rs, BillServices& services) {
    dbf::WorkArea* history = rs.db().area("HISTORY");
    std::string type;
    std::string trxNo;
    if (history != nullptr && !history->eof()) {
        type = core::trimBothPadding(core::fieldOf(*history, "TRX_TYPE").bytes());
        trxNo = core::fieldOf(*history, "TRX_NO").bytes();
    }
    if (rs.brno != 1 || history == nullptr || !reprintable(trxTypeFromName(type))) {
        (void)core::MBox(rs.ui(), QStringLiteral("Invalid TrxType for reprint."),
                         QStringLiteral("Notice!"));
        return;
    }
    const std::string shownNo = core::trimBothPadding(trxNo);

    // Exactly one stored bill of that number, of at most 5000 characters.
    std::string stored;
    Decimal storedTotal;
    int storedCount = 0;
    {
        core::Borrow borrowed(rs, "REPRINT");
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setFilter(""));
        core::check(area.setOrder("trx_no"));
        int rows = 0;
        auto found = area.seek(Value::character(trxNo));
        core::check(found.status());
        while (*found && !area.eof() && core::fieldOf(area, "TRX_NO").bytes() == trxNo) {
            if (!area.deleted()) {
                ++rows;
                stored = core::fieldOf(area, "REPRINT").bytes();
                storedTotal = core::decimalOf(area, "TRXITEMTOT");
                storedCount = static_cast<int>(core::numberOf(area, "ITEMCOUNT"));
            }
            core::check(area.skip(1));
        }
        if (rows != 1 || stored.size() > kMaxStoredReprint) {
            notice(rs, "Reprint information not found for TRX: ", shownNo);
            return;
        }
    }

    // The history rows of the number must be the stored bill's: count and total.
    std::vector<uint32_t> rows;
    {
        core::Borrow borrowed(rs, "HISTORY");
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setFilter(""));
        // In order of number and item number; rows marked deleted count too.
        core::check(area.setOrder("hist1"));
        dbf::SessionSettings& settings = rs.db().settings();
        const dbf::SessionSettings saved = settings;
        settings.exact = false;
        settings.hideDeleted = false;
        struct Restore {
            dbf::SessionSettings& settings;
            dbf::SessionSettings saved;
            ~Restore() { settings = saved; }
        } restore{settings, saved};
        Decimal total;
        auto found = area.seek(Value::character(trxNo));
        core::check(found.status());
        while (*found && !area.eof() && core::fieldOf(area, "TRX_NO").bytes() == trxNo) {
            const std::optional<TrxType> rowType =
                trxTypeFromName(core::trimBothPadding(core::fieldOf(area, "TRX_TYPE").bytes()));
            if (rowType != TrxType::Delinq && rowType != TrxType::Fees) {
                rows.push_back(area.recno());
                total += core::decimalOf(area, pricedType(rowType) ? "PRICE" : "COST");
            }
            core::check(area.skip(1));
        }
        if (static_cast<int>(rows.size()) != storedCount || total != storedTotal) {
            notice(rs, "Incorrect reprint information for TRX: ", shownNo);
            return;
        }

        writeReprintFile(rs, stored);
        ReprintLinesArea held(rs);
        dbf::WorkArea& bak = held.area();
        core::check(bak.zap());
        int position = 0;
        for (uint32_t recno : rows) {
            core::check(area.goTo(recno));
            auto added = dbf::appendCopyOf(bak, area);
            core::check(added.status());
            const std::optional<TrxType> rowType =
                trxTypeFromName(core::trimBothPadding(core::fieldOf(area, "TRX_TYPE").bytes()));
            const Decimal qty = core::decimalOf(area, "QTY");
            const Decimal cost = core::decimalOf(area, "COST");
            const Decimal price = core::decimalOf(area, "PRICE");
            const bool byPrice = shownByPrice(rowType);
            const std::string desc = config::des0(rs, core::fieldOf(area, "CATEGORY").bytes());
            core::check(bak.replace(
                {{"LOCATION", Value::character("")},
                 {"DESC0", Value::character(desc)},
                 {"TRX_COUNT", Value::number(++position)},
                 {"COST_EA", Value::fromDecimal(qty.isZero() ? Decimal() : cost.dividedBy(qty, 2))},
                 {"PRICE_EA",
                  Value::fromDecimal(qty.isZero() ? Decimal() : price.dividedBy(qty, 2))},
                 {"TRXVAL", Value::fromDecimal(byPrice ? price : cost)}}));
        }
        core::check(bak.flush());
    }
    ReprintLast(rs, services);
}

}  // namespace kelvora::transactions
