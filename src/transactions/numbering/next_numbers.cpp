#include "transactions/numbering/next_numbers.h"

#include <QString>

#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "transactions/numbering/numbering.h"

namespace kelvora::transactions {

namespace {

constexpr std::string_view kLastRecycledItem = "ZZZZZZX";
constexpr std::string_view kTrxLimitQuestionFrom = "999899";
constexpr int kDigitsTrxLimit = 999999;

// The value of a number's leading digits, as the limit question counts them.
long leadingValue(std::string_view number) {
    long value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whether an item number is still open in MERCH, PAWN or LAYAWAY (a recycled number must not
// merge two items).
bool openInStock(core::RunState& rs, const std::string& itemNo) {
    for (const char* table : {"MERCH", "PAWN", "LAYAWAY"}) {
        core::Borrow borrowed(rs, table);
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setFilter(""));
        core::check(area.setOrder("item_no"));
        core::ExactLookup exact(rs.db().settings());
        auto found = area.seek(dbf::Value::character(itemNo));
        core::check(found.status());
        if (*found) return true;
    }
    return false;
}

void refuse(core::RunState& rs, const QString& text) {
    (void)core::MBox(rs.ui(), text, QStringLiteral("Notice:"));
}

// The limit question of the digits-only series, for the number last used; true for Yes.
bool limitQuestion(core::RunState& rs, const std::string& lastTrx) {
    const long left = kDigitsTrxLimit - leadingValue(lastTrx);
    const QString question =
        QStringLiteral(
            "Transactions are approaching Kelvora internal numbering limit of 999,999!") +
        QStringLiteral(" You have only ") + QString::number(left) +
        QStringLiteral(" transactions numbers left. Do you want ") +
        QStringLiteral(
            "to convert to alphanumeric numbering system (example: A13K29) to increase "
            "the limit to 1 billion transactions?");
    return core::CHECKBOX(rs.ui(), question, QStringLiteral("YN"));
}

void switchToLetters(core::RunState& rs, dbf::WorkArea& params) {
    const std::string flags =
        core::SetCBit(rs.ui(), static_cast<int>(config::ParamsFlag::Alphanumeric),
                      core::rawTextOf(params, "FLAGS"), true);
    core::check(params.replace("FLAGS", dbf::Value::character(flags)));
}

}  // namespace

Numbering numberingOf(const dbf::WorkArea& params) {
    return core::CBit(static_cast<int>(config::ParamsFlag::Alphanumeric),
                      core::rawTextOf(params, "FLAGS"))
               ? Numbering::Alphanumeric
               : Numbering::Digits;
}

namespace {

bool asksTheLimitQuestion(const dbf::WorkArea& params, const std::string& last) {
    return numberingOf(params) == Numbering::Digits && last > kTrxLimitQuestionFrom;
}

}  // namespace

std::optional<std::string> NextOkNo(core::RunState& rs, std::string_view nostr, NumberKind kind,
                                    Numbering numbering) {
    core::Borrow history(rs, "HISTORY");
    dbf::WorkArea& area = history.area();
    core::check(area.setFilter(""));
    core::check(area.setOrder(kind == NumberKind::Trx ? "trx_no" : "item_no"));
    core::ExactLookup exact(rs.db().settings());
    std::optional<std::string> next = Next36No(nostr, numbering);
    while (next) {
        auto held = area.seek(dbf::Value::character(*next));
        core::check(held.status());
        if (!*held) return next;
        next = Next36No(*next, numbering);
    }
    return std::nullopt;
}

dbf::Result<std::string> NextItemNo(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    dbf::WorkArea& area = params.area();
    core::HeldRecordLock lock(rs, area);
    core::check(lock.status());
    const Numbering numbering = numberingOf(area);
    const std::string last = counterText(core::rawTextOf(area, "LAST_ITEM"), kItemNoWidth);

    bool recycled = false;
    auto recycle = [&]() -> std::optional<std::string> {
        rs.ui().waitKey(QStringLiteral("NOTICE! Item numbers are being recycled to 0000100 again"));
        recycled = true;
        return std::string(kFirstRealItem);
    };
    // Numbers below the real items (the misc sales and house items) are never handed out.
    auto from = [&](std::string_view number) {
        return number < kFirstRealItem ? std::string("0000099") : std::string(number);
    };

    std::optional<std::string> next;
    if (last > kLastRecycledItem) {
        next = recycle();
    } else {
        next = NextOkNo(rs, from(last), NumberKind::Item, numbering);
        if (!next) next = recycle();
    }
    while (next && openInStock(rs, *next)) {
        // After recycling, numbers are not looked up in HISTORY (it holds the whole first round).
        next = recycled ? Next36No(*next, numbering)
                        : NextOkNo(rs, *next, NumberKind::Item, numbering);
        if (!next && !recycled) next = recycle();
    }
    if (!next) {
        lock.release();
        refuse(rs, QStringLiteral("No item number is free: every item number is still in stock, "
                                  "pawned or on layaway."));
        return {dbf::ErrorCode::NumericOverflow, "no free item number"};
    }
    core::check(area.replace("LAST_ITEM", dbf::Value::character(*next)));
    core::check(area.flush());
    lock.release();
    return *next;
}

dbf::Result<std::string> NextTrxNo(core::RunState& rs) {
    std::optional<std::string> next;
    Numbering numbering = Numbering::Digits;
    {
        core::Borrow params(rs, "PARAMS");
        dbf::WorkArea& area = params.area();
        // The limit question is asked without the lock, so the other stations go on numbering
        // while the person reads it: read, ask, then lock, read again and number; asked again
        // when the number moved meanwhile.
        core::check(area.refresh());
        std::string asked;
        bool letters = false;
        for (;;) {
            const std::string seen = counterText(core::rawTextOf(area, "LAST_TRX"), kTrxNoWidth);
            if (asksTheLimitQuestion(area, seen) && seen != asked) {
                letters = limitQuestion(rs, seen);
                asked = seen;
            }
            core::HeldRecordLock lock(rs, area);
            core::check(lock.status());
            const std::string last = counterText(core::rawTextOf(area, "LAST_TRX"), kTrxNoWidth);
            if (asksTheLimitQuestion(area, last) && last != asked) continue;  // moved meanwhile
            if (letters && numberingOf(area) == Numbering::Digits) switchToLetters(rs, area);
            numbering = numberingOf(area);
            next = NextOkNo(rs, last, NumberKind::Trx, numbering);
            if (next) {
                core::check(area.replace("LAST_TRX", dbf::Value::character(*next)));
                core::check(area.flush());
            } else {
                core::check(area.flush());  // a Yes to the question is kept
            }
            lock.release();
            break;
        }
    }
    if (!next) {
        refuse(rs, numbering == Numbering::Digits
                       ? QStringLiteral("All transaction numbers up to 999999 are used. Switch to "
                                        "alphanumeric numbering to number more transactions.")
                       : QStringLiteral("All transaction numbers are used. No more transactions "
                                        "can be numbered."));
        return {dbf::ErrorCode::NumericOverflow, "transaction numbers used up"};
    }
    {
        // PARAMS is written through already; of the other tables only LOCAL changed here.
        core::Borrow local(rs, "LOCAL");
        core::check(local.area().replace("LASTTRX", dbf::Value::character(*next)));
        core::check(local.area().flush());
    }
    return *next;
}

}  // namespace kelvora::transactions
