#include "transactions/window/dispatcher.h"

#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/workarea_stack.h"
#include "platform/ui/date_format.h"
#include "transactions/goods_out/scrap.h"
#include "transactions/lines/start_trx.h"
#include "transactions/window/main_pages.h"
#include "transactions/window/main_window.h"

namespace kelvora::transactions {

namespace {

const QString kNotice = QStringLiteral("Notice!");
constexpr std::string_view kUnnumbered = "000000";

constexpr int kHistory = static_cast<int>(Page::History);
constexpr int kMerch = static_cast<int>(Page::Merch);
constexpr int kPawn = static_cast<int>(Page::Pawn);
constexpr int kLayAway = static_cast<int>(Page::LayAway);

QString levelText(int level) {
    return QStringLiteral("Requires Level %1 Access").arg(level);
}

// A whole TRX table walk that sees struck-out lines too.
template <typename Visit>
void forEachTrxLine(core::RunState& rs, Visit visit) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) return;
    auto total = trx->recordCount();
    core::check(total.status());
    dbf::Row row;
    for (uint32_t r = 1; r <= *total; ++r) {
        if (!trx->store().read(r, row)) continue;
        visit(*trx, row);
    }
}

// The rows of `table` with the item, through its item_no tag, deleted rows included.
template <typename Visit>
bool anyItemRow(core::RunState& rs, std::string_view table, std::string_view itemNo, Visit test) {
    dbf::WorkArea* area = rs.db().area(table);
    if (area == nullptr) return false;
    dbf::Order* order = area->store().findOrder("item_no");
    dbf::Row row;
    if (order == nullptr) {
        auto total = area->recordCount();
        core::check(total.status());
        const int item = dbf::findColumn(area->columns(), "ITEM_NO");
        for (uint32_t r = 1; item >= 0 && r <= *total; ++r)
            if (area->store().read(r, row) &&
                core::trimBoth(row.values[static_cast<size_t>(item)].bytes()) ==
                    core::trimBoth(itemNo) &&
                test(*area, row))
                return true;
        return false;
    }
    std::string key(itemNo.substr(0, 7));
    key.resize(7, ' ');
    auto encoded = order->encodeSearch(dbf::Value::character(key), true);
    if (!encoded) return false;
    for (auto entry = order->lowerBound(*encoded); entry && *entry && (*entry)->key == *encoded;
         entry = order->after(**entry))
        if (area->store().read((*entry)->recno, row) && test(*area, row)) return true;
    return false;
}

const dbf::Value* rowValue(const dbf::WorkArea& area, const dbf::Row& row, std::string_view name) {
    const int column = dbf::findColumn(area.columns(), name);
    return column < 0 ? nullptr : &row.values[static_cast<size_t>(column)];
}

dbf::Decimal sumOf(core::RunState& rs, std::string_view field) {
    dbf::Decimal sum;
    forEachTrxLine(rs, [&](const dbf::WorkArea& trx, const dbf::Row& row) {
        if (row.deleted) return;
        const dbf::Value* v = rowValue(trx, row, field);
        if (v != nullptr && v->type() == dbf::ValueType::Numeric) sum += v->decimal();
    });
    return sum;
}

// Right-aligned in `width` with two decimals (asterisks when it does not fit).
std::string amount(const dbf::Decimal& d, int width) {
    return d.fieldText(width, 2).value_or(std::string(static_cast<size_t>(width), '*'));
}
std::string amountTrimmed(const dbf::Decimal& d) {
    return core::trimBoth(amount(d, 20));
}

bool paramsBit(core::RunState& rs, int bit) {
    const dbf::WorkArea* params = rs.db().area("PARAMS");
    if (params == nullptr || params->eof()) return false;
    auto flags = params->field("FLAGS");
    return flags && flags->type() == dbf::ValueType::Character && core::CBit(bit, flags->bytes());
}

}  // namespace

// ---- the action table ----

std::optional<ActionSpec> actionSpec(int page, int button) {
    using T = TrxType;
    switch (page) {
        case kPawn:
            switch (button) {
                case 1:
                    return ActionSpec{T::Pawn, 3, false};
                case 2:
                    return ActionSpec{T::Paymt, 2, true};
                case 3:
                    return ActionSpec{T::Redeem, 1, true};
                case 4:
                    return ActionSpec{T::PrPmt, 1, true};
                default:
                    return std::nullopt;
            }
        case kMerch:
            switch (button) {
                case 1:
                    return ActionSpec{T::Buy, 3, false};
                case 2:
                    return ActionSpec{T::Sale, 1, true};
                case 3:
                    return ActionSpec{T::LayAw, 2, true};
                case 4:
                    return ActionSpec{std::nullopt, 4, true};  // Scrap
                default:
                    return std::nullopt;
            }
        case kHistory:
            switch (button) {
                case 1:
                    return ActionSpec{T::Refund, 4, false};
                case 2:
                    return ActionSpec{T::Pawn, 2, true};  // RePawn
                case 3:
                    return ActionSpec{std::nullopt, 4, true};  // TrxVoid
                default:
                    return std::nullopt;
            }
        case kLayAway:
            switch (button) {
                case 1:
                    return ActionSpec{T::LaSale, 1, true};
                case 2:
                    return ActionSpec{T::LaPmt, 1, true};
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

namespace {

// What a cancelled entry does: the line is taken back, and the transaction ends with it when it
// was the only one. A type of its own, so the entries still cancelling can be told apart.
struct CancelEntry {
    core::RunState* rs;
    EndTrxStep endTrx;
    void operator()() const {
        if (rs->trx.items > 0) --rs->trx.items;
        if (rs->trx.items == 0 && endTrx) endTrx();
    }
    void operator()(int) const { (*this)(); }
};

// The void opens no transaction, so there is nothing to take back.
struct IgnoreVoid {
    void operator()() const {}
};

}  // namespace

DispatchEntries cancellingEntries(core::RunState& rs, EndTrxStep endTrx) {
    const CancelEntry cancel{&rs, std::move(endTrx)};
    DispatchEntries entries;
    entries.invget = cancel;
    entries.invgo = cancel;
    entries.PrPmt = cancel;
    entries.voidTrx = IgnoreVoid{};
    return entries;
}

std::vector<std::string> entriesThatCancel(const DispatchEntries& e) {
    // Every entry is a std::function of the same size: one added must be looked at here.
    static_assert(sizeof(DispatchEntries) == 4 * sizeof(std::function<void()>));
    std::vector<std::string> names;
    if (e.PrPmt.target<CancelEntry>() != nullptr) names.emplace_back("PrPmt");
    if (e.invget.target<CancelEntry>() != nullptr) names.emplace_back("invget");
    if (e.invgo.target<CancelEntry>() != nullptr) names.emplace_back("invgo");
    if (e.voidTrx.target<IgnoreVoid>() != nullptr) names.emplace_back("voidTrx");
    return names;
}

bool ItemDone(core::RunState& rs, std::string_view itemNo) {
    const std::string wanted = core::trimBoth(itemNo);
    bool found = false;
    forEachTrxLine(rs, [&](const dbf::WorkArea& trx, const dbf::Row& row) {
        const dbf::Value* item = rowValue(trx, row, "ITEM_NO");
        if (item != nullptr && core::trimBoth(item->bytes()) == wanted) found = true;
    });
    return found;
}

bool ItemInStock(core::RunState& rs, std::string_view itemNo, std::string_view table) {
    const std::string name = core::trimBoth(table);
    if (name == "PAWN")
        return anyItemRow(rs, "PAWN", itemNo,
                          [](const dbf::WorkArea&, const dbf::Row& row) { return !row.deleted; });
    if (name == "LAYAWAY")
        return anyItemRow(rs, "LAYAWAY", itemNo,
                          [](const dbf::WorkArea& area, const dbf::Row& row) {
                              const dbf::Value* qty = rowValue(area, row, "QTY");
                              return qty != nullptr && qty->type() == dbf::ValueType::Numeric &&
                                     qty->number() > 0;
                          });
    return false;
}

std::optional<QString> trxTotalsText(core::RunState& rs, int page, int button) {
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    if (page == kPawn && button == 1)
        return QStringLiteral("Total: ") + q(amountTrimmed(sumOf(rs, "AMOUNT")));
    if (page == kMerch && button == 1)
        return QStringLiteral("Total:") + QString(27, QLatin1Char(' ')) +
               q(amount(sumOf(rs, "AMOUNT"), 20));
    if (page == kMerch && button == 2) {
        const dbf::Decimal sales = sumOf(rs, "AMOUNT");
        const dbf::Decimal tax = sumOf(rs, "TAX");
        return QStringLiteral("Totals: ") + q(amount(sales, 22)) + QStringLiteral("  +") +
               q(amount(tax, 10)) + QStringLiteral("   = ") + q(amount(sales + tax, 16));
    }
    if (page == kMerch && button == 3)
        return QStringLiteral("Totals: ") + q(amount(sumOf(rs, "PRICE"), 22)) +
               QStringLiteral("  +") + q(amount(sumOf(rs, "DEPOSIT"), 10));
    if (page == kLayAway && button == 1) {
        const dbf::Decimal due = sumOf(rs, "AMTDUE");
        const dbf::Decimal tax = sumOf(rs, "TAX");
        return QStringLiteral("AmtDue: ") + q(amount(due, 22)) + QStringLiteral("  +") +
               q(amount(tax, 10)) + QStringLiteral("   = ") + q(amount(due + tax, 16));
    }
    if (page == kLayAway && button == 2)
        return QStringLiteral("Pmt Tot: ") + q(amountTrimmed(sumOf(rs, "AMOUNT")));
    return std::nullopt;
}

// ---- the dispatcher ----

// The fields of the page's current row the checks read; blank when the page shows none.
struct Dispatcher::Row {
    bool shown = false;
    uint32_t recno = 0;
    std::string itemNo;
    std::string trxNo;
    std::optional<TrxType> type;
    double vendNo = 0;
    double custNo = 0;
    dbf::Date aDate;
    dbf::Date date;
    bool pbvoid = false;

    static Row of(const dbf::WorkArea* area) {
        Row row;
        // BOF stands on the first row, so only the end of the table means no row.
        if (area == nullptr || area->eof()) return row;
        row.shown = true;
        row.recno = area->recno();
        auto text = [&](std::string_view name) {
            auto v = area->field(name);
            return v && v->type() == dbf::ValueType::Character ? std::string(v->bytes())
                                                               : std::string();
        };
        auto number = [&](std::string_view name) {
            auto v = area->field(name);
            return v && v->type() == dbf::ValueType::Numeric ? v->number() : 0.0;
        };
        auto day = [&](std::string_view name) {
            auto v = area->field(name);
            return v && v->type() == dbf::ValueType::Date ? v->date() : dbf::Date{};
        };
        row.itemNo = text("ITEM_NO");
        row.trxNo = text("TRX_NO");
        row.type = trxTypeFromName(text("TRX_TYPE"));
        row.vendNo = number("VEND_NO");
        row.custNo = number("CUST_NO");
        row.aDate = day("A_DATE");
        row.date = day("DATE");
        auto pbvoid = area->field("PBVOID");
        row.pbvoid = pbvoid && pbvoid->type() == dbf::ValueType::Logical && pbvoid->logical();
        return row;
    }
    [[nodiscard]] bool is(TrxType t) const { return type == t; }
};

Dispatcher::Dispatcher(core::RunState& rs, MainBrow& window, DispatchEntries entries)
    : rs_(rs), window_(window), entries_(std::move(entries)) {}

std::optional<QString> Dispatcher::refusal(int page, int n, const Row& row) const {
    core::RunState& rs = rs_;
    const int level = rs.maccess;
    const bool open = rs.trx.items > 0;
    const bool held = row.shown && itemHeld(rs, row.itemNo);
    const double trxVend = core::varNumber(rs, core::var::kVendNo);
    const double trxCust = core::varNumber(rs, core::var::kCustNo);
    switch (page) {
        case kPawn:
            if (n == 1 && level < 3) return levelText(3);
            if (n == 2 && level < 2) return levelText(2);
            if (open && n > 1 && row.vendNo != trxVend)
                return QStringLiteral("Selected item belongs to another Customer");
            if (n == 2 && open && ItemDone(rs, row.itemNo))
                return QStringLiteral("Cannot make payment on same item again!");
            if (n == 3 && open && ItemDone(rs, row.itemNo))
                return QStringLiteral("Cannot Redeem same item again!");
            if (n > 1 && held) return QStringLiteral("Item is On Hold/Confiscate!");
            return std::nullopt;
        case kMerch: {
            if (n == 1 && level < 3) return levelText(3);
            if (n == 3 && level < 2) return levelText(2);
            if (n == 4 && level < 4) return levelText(4);
            if (n > 1 && held) return QStringLiteral("Item is On Hold/Confiscate!");
            const int days = holdDays(rs);
            const int64_t until = int64_t{row.aDate.jd} + days;
            if (n > 1 && row.vendNo > 99 && rs.clock().today().toJulianDay() < until) {
                const QString shown =
                    ui::DateFormat::fromLocale().text(QDate::fromJulianDay(until));
                return QStringLiteral("Item is on required ") + QString::number(days) +
                       QStringLiteral(" day hold until ") + shown;
            }
            return std::nullopt;
        }
        case kHistory: {
            const bool sold = row.is(TrxType::Sale) || row.is(TrxType::LaSale);
            if ((n == 1 || n == 3) && level < 4) return levelText(4);
            if (n == 1 && open && sold && row.custNo != trxCust)
                return QStringLiteral("Selected refund item was sold to another customer!");
            if (n == 1 && open && ItemDone(rs, row.itemNo) && sold)
                return QStringLiteral("Cannot refund same item again!");
            if (n == 2 && open && ItemDone(rs, row.itemNo))
                return QStringLiteral("Cannot RePawn same item again!");
            if (n == 2 && level < 2) return levelText(2);
            if (n == 2 && !row.is(TrxType::Redeem)) return QStringLiteral("Item was not a Redeem");
            if (n == 2 && open && row.vendNo != trxVend)
                return QStringLiteral("Selected item belongs to another Customer");
            if (n == 2 && ItemInStock(rs, row.itemNo, "PAWN"))
                return QStringLiteral("Item is already in pawn!");
            return std::nullopt;
        }
        case kLayAway:
            if (open && row.custNo != trxCust)
                return QStringLiteral("Selected item belongs to another customer");
            if (open && ItemDone(rs, row.itemNo))
                return QStringLiteral("Cannot make payment on same item again!");
            if (held) return QStringLiteral("Item is On Hold/Confiscate!");
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void Dispatcher::voidChecks(const Row& row) {
    ui::Ui& ui = rs_.ui();
    if (!row.is(TrxType::Confis) && itemHeld(rs_, row.itemNo)) {
        core::MBox(ui, QStringLiteral("Item is On Hold/Confiscate!"), kNotice);
        return;
    }
    if (row.is(TrxType::Fees) || row.is(TrxType::Delinq) || row.is(TrxType::Refund)) {
        ui.beep();
        return;
    }
    if (row.pbvoid && (row.is(TrxType::Pawn) || row.is(TrxType::Buy))) {
        core::MBox(ui,
                   QStringLiteral("This Pawn/Buy transaction has already been voided and is kept "
                                  "for police records only!"),
                   kNotice);
        ui.beep();
        return;
    }
    // A row dated exactly four days ago may still be voided; a scrap at any age.
    const int64_t age = rs_.clock().today().toJulianDay() - row.date.jd;
    if (age > 4 && !row.is(TrxType::Scrap)) {
        ui.beep();
        core::MBox(ui, QStringLiteral("Transaction is over 4 days old!"), kNotice);
        return;
    }
    if (!core::CHECKBOX(ui, QStringLiteral("Void transaction at history cursor?"),
                        QStringLiteral("YN"), 2))
        return;
    if (entries_.voidTrx) entries_.voidTrx();
}

void Dispatcher::TrxInits(int n, TrxType type) {
    core::check(StartTrx(rs_, type, &window_));
    core::Borrow local(rs_, "LOCAL");
    core::store(local.area(), "CTRL_NO", dbf::Value::number(n));
    core::store(local.area(), "TRX_TYPE", dbf::Value::character(storedTrxType(type)));
}

void Dispatcher::firstLine(int page, int n, const ActionSpec& spec, const Row& row) {
    if (page == kPawn || page == kLayAway) {
        // A new pawn needs no row: the ticket's number and date come from the bill then.
        if (row.shown) {
            if (rs_.trx.origtrx.empty()) rs_.trx.origtrx.resize(1);
            if (rs_.trx.origdatec.empty()) rs_.trx.origdatec.resize(1);
            rs_.trx.origtrx.front() = row.trxNo;
            rs_.trx.origdatec.front() = page == kPawn ? row.aDate : row.date;
        }
    }
    window_.ctrlabel(n);
    if ((page == kPawn && n != 1) || page == kLayAway) {
        rs_.trx.platrx = row.trxNo;
        rs_.brrec[static_cast<size_t>(rs_.brno)] = row.recno;
        window_.MBrefresh();
    }
    TrxInits(n, *spec.type);
}

void Dispatcher::runEntry(int page, int n) {
    auto invget = [this](int kind) {
        if (entries_.invget) entries_.invget(kind);
    };
    auto invgo = [this](int kind) {
        if (entries_.invgo) entries_.invgo(kind);
    };
    switch (page) {
        case kPawn:
            if (n == 1) invget(2);
            if (n == 2) invget(6);
            if (n == 3) invget(7);
            if (n == 4) {
                if (entries_.PrPmt) entries_.PrPmt();
                // The principal payment ended its own transaction.
                window_.ctrlabel();
                rs_.trx.platrx = std::string(kUnnumbered);
            }
            break;
        case kMerch:
            if (n == 1) invget(1);
            if (n == 2) invgo(1);
            if (n == 3) invgo(2);
            if (n == 4) (void)Scrap(rs_);
            break;
        case kHistory:
            if (n == 1) invget(4);
            if (n == 2) invget(3);
            break;
        case kLayAway:
            if (n == 1) invgo(3);
            if (n == 2) invgo(4);
            break;
        default:
            break;
    }
}

void Dispatcher::RestoreMB(int n, const ActionSpec* spec) {
    core::restoredb(rs_);
    // The line just taken may hide its row (claimed, sold out): the next key must act on a row
    // the page lists, not on the one left behind.
    dbf::WorkArea* area = rs_.db().area(window_.alias());
    if (area != nullptr) {
        auto shown = area->currentShown();
        core::check(shown.status());
        if (!*shown) core::check(area->goTop());
    }
    window_.MBrefresh();  // the page and the list from trxarray
    if (spec == nullptr || !spec->needsRow || rs_.trx.items == 0 || area == nullptr) return;
    // The running action's page has no row left for it: its button goes with its key.
    if (area->eof()) window_.ctrlabel(-n);
}

void Dispatcher::transx(int n) {
    core::savedb(rs_);
    const size_t saved = core::stackDepth(rs_);
    try {
        dispatch(n);
    } catch (...) {
        // The error handler reports the failure; first the work areas are given back as far as
        // the caller's (what a failed borrow left on the stack too, and ours unless RestoreMB
        // gave it back already).
        try {
            while (core::stackDepth(rs_) >= saved)
                core::restoredb(rs_);
        } catch (...) {
        }
        throw;
    }
}

void Dispatcher::dispatch(int n) {
    if (rs_.maccess < 1) {
        RestoreMB(n, nullptr);
        return;
    }
    const int page = rs_.brno;
    std::optional<ActionSpec> spec = actionSpec(page, n);
    if (spec && page == kPawn && n == 4 && !paramsBit(rs_, 8)) spec.reset();
    dbf::WorkArea* area = rs_.db().area(window_.alias());
    const Row row = Row::of(area);
    if (!spec || (spec->needsRow && !row.shown)) {
        RestoreMB(n, nullptr);
        return;
    }
    if (std::optional<QString> refused = refusal(page, n, row)) {
        core::MBox(rs_.ui(), *refused, kNotice);
        RestoreMB(n, nullptr);
        return;
    }
    if (page == kHistory && n == 3) {
        voidChecks(row);
        RestoreMB(n, nullptr);
        return;
    }
    if (page == kMerch) window_.setTransferEnabled(false);
    ++rs_.trx.items;
    if (rs_.trx.items == 1 && spec->type) firstLine(page, n, *spec, row);
    runEntry(page, n);
    TrxTotals(page, n);
    RestoreMB(n, &*spec);
}

void Dispatcher::TrxTotals(int page, int button) {
    if (std::optional<QString> text = trxTotalsText(rs_, page, button))
        window_.totalsLabel()->setText(*text);
}

}  // namespace kelvora::transactions
