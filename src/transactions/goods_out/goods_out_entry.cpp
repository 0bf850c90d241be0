#include "transactions/goods_out/goods_out_entry.h"

#include "core/library_customers.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "platform/os/code_page.h"
#include "platform/ui/hot_keys.h"
#include "transactions/goods_out/goods_out_stock.h"
#include "transactions/goods_out/invgo_form.h"
#include "transactions/goods_out/override_form.h"
#include "transactions/lines/save_local.h"
#include "transactions/lines/save_reset_trx.h"
#include "transactions/numbering/trxmark.h"

namespace kelvora::transactions {

namespace {

using core::trimRight;
using core::varDecimal;
using core::varRawText;
using dbf::Decimal;
using dbf::Value;

constexpr QKeyCombination kCtrlO{Qt::ControlModifier, Qt::Key_O};
constexpr QKeyCombination kEsc{Qt::Key_Escape};

const Value* var(const core::RunState& rs, std::string_view name) {
    return rs.vars.find(name);
}

int64_t wholeVar(const core::RunState& rs, std::string_view name) {
    return varDecimal(rs, name).truncated(0).toInteger().value_or(0);
}

// House items ("0000002" to "0000099" and below) never count their MERCH stock.
bool houseItem(const std::string& itemNo) {
    return trimRight(itemNo) <= "0000099";
}

// The hot keys as the entry found them, back however the entry ends.
class SavedHotKeys {
  public:
    explicit SavedHotKeys(ui::HotKeys& keys) : keys_(keys) { keys_.push(); }
    ~SavedHotKeys() { restore(); }
    SavedHotKeys(const SavedHotKeys&) = delete;
    SavedHotKeys& operator=(const SavedHotKeys&) = delete;
    void restore() {
        if (!restored_) keys_.pop();
        restored_ = true;
    }

  private:
    ui::HotKeys& keys_;
    bool restored_ = false;
};

}  // namespace

QString goodsOutTitle(GoodsOutKind kind) {
    switch (kind) {
        case GoodsOutKind::Sale:
            return QStringLiteral("Sale");
        case GoodsOutKind::LayAway:
            return QStringLiteral("Lay Away");
        case GoodsOutKind::LaSale:
            return QStringLiteral("Lay Away Sale");
        case GoodsOutKind::LaPmt:
            return QStringLiteral("Lay Away Payment");
    }
    return {};
}

int64_t pickCustomerByNumber(core::RunState& rs) {
    const auto typed = rs.ui().inputBox(QStringLiteral("Customer/Vendor"),
                                        QStringLiteral("Customer number:"), QStringLiteral("0"));
    if (!typed) return 0;
    bool ok = false;
    const qlonglong number = typed->trimmed().toLongLong(&ok);
    return ok && number > 0 ? number : 0;
}

GoodsOutEntry::GoodsOutEntry(core::RunState& rs, Steps steps) : rs_(rs), steps_(std::move(steps)) {}

std::string GoodsOutEntry::sourceAlias() const {
    return kind() == GoodsOutKind::Sale || kind() == GoodsOutKind::LayAway ? "MERCH" : "LAYAWAY";
}

void GoodsOutEntry::storeVariables() {
    const GoodsOutAmounts& a = line_.amounts;
    auto money = [this](std::string_view name, const Decimal& d) {
        rs_.vars.set(name, Value::fromDecimal(d));
    };
    rs_.vars.set(core::var::kQty, Value::fromDecimal(Decimal(a.qty)));
    money(core::var::kCostEa, a.costEa);
    money(core::var::kRetailEa, a.retailEa);
    money(core::var::kMinimumEa, a.minimumEa);
    money(core::var::kPriceEa, a.priceEa);
    money(core::var::kCost, a.cost);
    money(core::var::kRetail, a.retail);
    money(core::var::kMinimum, a.minimum);
    money(core::var::kPrice, a.price);
    money(core::var::kDeposit, a.deposit);
    money(core::var::kAmtDue, a.amtdue);
    money(core::var::kAmount, a.amount);
    rs_.vars.set(core::var::kTaxable, Value::logical(a.taxable));
    rs_.vars.set(core::var::kCustNo, Value::fromDecimal(Decimal(line_.custNo)));
    rs_.vars.set(core::var::kRecno, Value::fromDecimal(Decimal(static_cast<int64_t>(recno_))));
    rs_.vars.set(core::var::kDueDate,
                 Value::date(line_.dueDate.isValid()
                                 ? dbf::Date{static_cast<int32_t>(line_.dueDate.toJulianDay())}
                                 : dbf::Date{}));
    rs_.vars.set(core::var::kLocation,
                 Value::character(os::encodeText(line_.location.trimmed().toUpper())));
    rs_.vars.set(core::var::kMemo, Value::character(os::encodeText(line_.memo)));
}

void GoodsOutEntry::saveLocal() {
    storeVariables();
    SaveLocal(rs_);
}

bool GoodsOutEntry::chooseCustomer(int64_t number) {
    const int64_t previous = line_.custNo;
    rs_.vars.set(core::var::kCustNo, Value::fromDecimal(Decimal(number)));
    line_.custNo = number;
    storeVariables();
    if (number != 0 && core::GetCusDet2(rs_, [this] { SaveLocal(rs_); })) return true;
    line_.custNo = previous;
    rs_.vars.set(core::var::kCustNo, Value::fromDecimal(Decimal(previous)));
    if (number != 0) rs_.ui().transient(QStringLiteral("Customer not found in Database!"));
    return number == 0;
}

void GoodsOutEntry::runOverride() {
    line_.auth = steps_.override ? steps_.override(rs_) : Ovride(rs_);
}

void GoodsOutEntry::dropLine(bool claimed) {
    if (claimed) (void)trxmark(rs_, MarkAction::Release, "LAYAWAY", recno_);
    if (rs_.trx.items > 0) --rs_.trx.items;
    if (rs_.trx.items == 0 && steps_.endTrx) steps_.endTrx();
}

void GoodsOutEntry::invgo(int kindNumber) {
    line_ = GoodsOutLine{};
    GoodsOutAmounts& a = line_.amounts;
    a.kind = static_cast<GoodsOutKind>(kindNumber);
    const bool layawayKind = a.kind == GoodsOutKind::LaSale || a.kind == GoodsOutKind::LaPmt;
    ui::HotKeys& keys = rs_.ui().hotKeys();

    // 1. The bindings as found are saved; Esc reaches the form; Ctrl+O below level 3.
    SavedHotKeys saved(keys);
    keys.unbind(kEsc);
    if (rs_.maccess < 3)
        keys.bind(
            kCtrlO, [this] { runOverride(); }, QStringLiteral("Ovride"));
    line_.auth = rs_.maccess;
    const std::string alias = sourceAlias();
    core::check(rs_.db().select(alias));
    dbf::WorkArea& source = *rs_.db().selected();

    // 2. A layaway row is claimed for this station.
    recno_ = source.eof() ? 0 : source.recno();
    if (layawayKind && (recno_ == 0 || !trxmark(rs_, MarkAction::Claim))) {
        (void)rs_.ui().box(QStringLiteral("Item is already being processed."),
                           QStringLiteral("Notice!"));
        recno_ = 0;
        dropLine(false);
        return;
    }
    bool stored = false;
    struct DropUnlessStored {
        GoodsOutEntry& entry;
        bool& stored;
        bool claimed;
        ~DropUnlessStored() {
            if (stored) return;
            try {
                entry.dropLine(claimed);
            } catch (...) {
                // An entry that failed already reports that failure.
            }
        }
    } dropGuard{*this, stored, layawayKind};

    // 3. The source row into the record variables.
    core::check(source.refresh());
    rs_.vars.load(source);
    const std::string itemNo = varRawText(rs_, core::var::kItemNo);
    a.houseItem = houseItem(itemNo);
    a.qty0 = wholeVar(rs_, core::var::kQty);
    a.qty = layawayKind ? a.qty0 : 1;
    a.costEa = varDecimal(rs_, core::var::kCostEa);
    a.retailEa = varDecimal(rs_, core::var::kRetailEa);
    a.minimumEa = layawayKind ? Decimal() : varDecimal(rs_, core::var::kMinimumEa);
    if (layawayKind) {
        a.priceEa = varDecimal(rs_, core::var::kPriceEa);
        a.price = varDecimal(rs_, core::var::kPrice);
        a.deposit = varDecimal(rs_, core::var::kDeposit);
        a.amtdue = varDecimal(rs_, core::var::kAmtDue);
    }
    // The layaway's customer, or the one the transaction's earlier lines kept.
    line_.custNo = wholeVar(rs_, core::var::kCustNo);
    a.storeTransfer = rs_.storeTransfer;
    line_.firstLine = rs_.trx.items <= 1;
    line_.location = os::decodeText(trimRight(varRawText(rs_, core::var::kLocation)));
    line_.memo = os::decodeText(trimRight(varRawText(rs_, core::var::kMemo)));
    bool saleDetail = true;
    {
        core::Borrow params(rs_, "PARAMS");
        a.ladepPc = static_cast<int>(
            core::decimalOf(params.area(), "LADEP_PC").truncated(0).toInteger().value_or(0));
        saleDetail = core::logicalOf(params.area(), "SALE1_DET");
        if (a.kind == GoodsOutKind::LayAway) {
            const int64_t days =
                core::decimalOf(params.area(), "LAPERIOD").truncated(0).toInteger().value_or(0);
            line_.dueDate = rs_.clock().today().addDays(days);
        }
    }
    if (a.kind != GoodsOutKind::LayAway) {
        const Value* due = var(rs_, core::var::kDueDate);
        if (due != nullptr && due->type() == dbf::ValueType::Date && !due->date().empty())
            line_.dueDate = QDate::fromJulianDay(due->date().jd);
    }
    saveLocal();

    // 4. The quick entry: no form.
    const bool single = a.qty0 == 1 && !a.houseItem;
    line_.quick = (rs_.storeTransfer && !layawayKind && single) ||
                  (!saleDetail &&
                   (a.kind == GoodsOutKind::LaSale || (a.kind == GoodsOutKind::Sale && single)));

    // 5. The quick sale's first line asks for the customer.
    if (line_.quick && a.kind == GoodsOutKind::Sale && line_.firstLine) {
        line_.custNo = steps_.pickCustomer ? steps_.pickCustomer(rs_) : pickCustomerByNumber(rs_);
        if (line_.custNo == 0) return;
        rs_.vars.set(core::var::kLname, Value::character({}));
    }

    // 6. The customer's details.
    if (line_.custNo != 0 && trimRight(varRawText(rs_, core::var::kLname)).empty()) {
        storeVariables();
        if (!core::GetCusDet2(rs_, [this] { SaveLocal(rs_); }) && line_.quick &&
            a.kind == GoodsOutKind::Sale && line_.firstLine) {
            rs_.ui().transient(QStringLiteral("Customer not found in Database!"));
            return;  // a number that names nobody chooses nobody
        }
    }

    // 7, 8. The prices; a layaway's number is this station's last.
    Pricing(a);
    if (layawayKind) {
        core::Borrow local(rs_, "LOCAL");
        core::check(
            local.area().replace("LASTTRX", Value::character(varRawText(rs_, core::var::kTrxNo))));
        core::check(local.area().commit());
    }

    // 9, 10. The form.
    if (!line_.quick) {
        const int result = steps_.runForm ? steps_.runForm(*this) : runInvgoForm(*this);
        if (result != 1) return;
    }

    // 11, 12. The employee, and the stock.
    {
        core::Borrow local(rs_, "LOCAL");
        rs_.vars.set(core::var::kUserNo, core::fieldOf(local.area(), "USER_NO"));
    }
    const bool countsStock =
        a.kind == GoodsOutKind::LaSale ||
        ((a.kind == GoodsOutKind::Sale || a.kind == GoodsOutKind::LayAway) && !a.houseItem);
    if (countsStock && takeStock(rs_, alias, recno_, a) == StockTaken::Dropped) return;

    // 13, 14. The line's money, the bindings back, the line stored.
    acceptAmounts(a);
    storeVariables();
    rs_.vars.set(core::var::kTrxVal, Value::fromDecimal(a.price));
    saved.restore();
    core::check(SaveResetTrx(rs_, steps_.window));
    stored = true;
}

}  // namespace kelvora::transactions
