#include "transactions/goods_in/goods_in.h"

#include <QJsonObject>

#include "config/category_chooser.h"
#include "config/category_desc.h"
#include "config/category_store.h"
#include "core/gensel.h"
#include "core/library_customers.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/named_values.h"
#include "core/photo_names.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "platform/dbf/record_vars.h"
#include "platform/os/hooks.h"
#include "platform/ui/date_format.h"
#include "platform/ui/hot_keys.h"
#include "transactions/goods_in/invget_form.h"
#include "transactions/goods_in/transfer_in.h"
#include "transactions/lines/save_local.h"
#include "transactions/lines/save_reset_trx.h"
#include "transactions/numbering/next_numbers.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/tables/item_numbers.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

using core::trimRight;
using core::varDecimal;
using core::varRawText;
using dbf::Decimal;
using dbf::Value;

const QString kNotice = QStringLiteral("Notice:");

void setMoney(core::RunState& rs, std::string_view name, const Decimal& d) {
    rs.vars.set(name, Value::fromDecimal(d));
}

dbf::Date todayOf(core::RunState& rs) {
    return dbf::Date{static_cast<int32_t>(rs.clock().now().date().toJulianDay())};
}

double localNumber(core::RunState& rs, std::string_view field) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    return local == nullptr || local->eof() ? 0.0 : core::numberOf(*local, field);
}

Decimal paramDecimal(core::RunState& rs, std::string_view field) {
    core::Borrow params(rs, "PARAMS");
    return core::decimalOf(params.area(), field);
}

bool paramLogical(core::RunState& rs, std::string_view field) {
    core::Borrow params(rs, "PARAMS");
    return core::logicalOf(params.area(), field);
}

// The item's row in an inventory table by item number; deleted rows are found too.
bool loadItemRow(core::RunState& rs, std::string_view table, std::string_view itemNo) {
    core::Borrow borrowed(rs, table);
    dbf::WorkArea& area = borrowed.area();
    const bool hidden = rs.db().settings().hideDeleted;
    rs.db().settings().hideDeleted = false;
    const std::string keptOrder = area.orderName();
    core::check(area.setOrder("ITEM_NO"));
    auto found = area.seek(Value::character(std::string(itemNo)));
    rs.db().settings().hideDeleted = hidden;
    core::check(found.status());
    if (*found) {
        const Value qty = *rs.vars.find(core::var::kQty);
        rs.vars.load(area);
        rs.vars.set(core::var::kQty, qty);
    }
    core::check(area.setOrder(keptOrder));
    return *found;
}

}  // namespace

GoodsInEntry::GoodsInEntry(core::RunState& rs, GoodsInKind kind, GoodsInServices& services)
    : rs_(rs), kind_(kind), services_(services) {}

QString GoodsInEntry::title() const {
    switch (kind_) {
        case GoodsInKind::Buy:
            return QStringLiteral("Inventory Buy");
        case GoodsInKind::NewPawn:
            return QStringLiteral("New Pawn");
        case GoodsInKind::RePawn:
            return QStringLiteral("Inventory Re-Pawn");
        case GoodsInKind::Refund:
            return QStringLiteral("Inventory Refund");
        case GoodsInKind::FromScrap:
            return QStringLiteral("Inventory From Scrap");
        case GoodsInKind::Payment:
            return QStringLiteral("Pawn Payment");
        case GoodsInKind::Redeem:
            return QStringLiteral("Pawn Item Redeem");
    }
    return {};
}

QString GoodsInEntry::caption() const {
    return title() + QStringLiteral(" - Item ") + QString::number(rs_.trx.items);
}

std::string GoodsInEntry::sourceTable() const {
    switch (kind_) {
        case GoodsInKind::RePawn:
        case GoodsInKind::FromScrap:
            return "HISTORY";
        case GoodsInKind::Refund:
            return rs_.trx.spref ? "" : "HISTORY";
        case GoodsInKind::Payment:
        case GoodsInKind::Redeem:
            return "PAWN";
        default:
            return "";
    }
}

bool GoodsInEntry::firearm() const {
    const std::string category = varRawText(rs_, core::var::kCategory);
    if (trimRight(category).empty()) return false;
    return core::upperLocale(config::catdesc(rs_, category, 1)).find("FIREARM") !=
           std::string::npos;
}

Markups GoodsInEntry::markups() const {
    return {paramDecimal(rs_, "RETAIL_PC"), paramDecimal(rs_, "MIN_PC")};
}

PriceBoxes GoodsInEntry::prices() const {
    PriceBoxes b;
    b.qty = varDecimal(rs_, core::var::kQty).toInteger().value_or(0);
    b.costEa = varDecimal(rs_, core::var::kCostEa);
    b.cost = varDecimal(rs_, core::var::kCost);
    b.retailEa = varDecimal(rs_, core::var::kRetailEa);
    b.retail = varDecimal(rs_, core::var::kRetail);
    b.minimumEa = varDecimal(rs_, core::var::kMinimumEa);
    b.minimum = varDecimal(rs_, core::var::kMinimum);
    return b;
}

void GoodsInEntry::setPrices(const PriceBoxes& b) {
    rs_.vars.set(core::var::kQty, Value::number(static_cast<double>(b.qty)));
    setMoney(rs_, core::var::kCostEa, b.costEa);
    setMoney(rs_, core::var::kCost, b.cost);
    setMoney(rs_, core::var::kRetailEa, b.retailEa);
    setMoney(rs_, core::var::kRetail, b.retail);
    setMoney(rs_, core::var::kMinimumEa, b.minimumEa);
    setMoney(rs_, core::var::kMinimum, b.minimum);
}

Enterable GoodsInEntry::enterable() const {
    Enterable e;
    const bool level3 = rs_.maccess >= 3;
    const bool many = varDecimal(rs_, core::var::kQty) > Decimal(1);
    const bool one = varDecimal(rs_, core::var::kQty) == Decimal(1);
    const bool first = rs_.trx.items <= 1;
    const bool special = kind_ == GoodsInKind::Refund && rs_.trx.spref;
    const bool saleRefund = kind_ == GoodsInKind::Refund && !special;
    const bool newItem = kind_ == GoodsInKind::Buy || kind_ == GoodsInKind::NewPawn;
    const bool loan = kind_ == GoodsInKind::Payment || kind_ == GoodsInKind::Redeem;
    const bool noFa = !firearm();
    e.get = kind_ != GoodsInKind::RePawn;
    e.quantity = !loan;
    e.manufacturerShown = static_cast<int>(kind_) <= 3 && noFa;
    e.manufacturer = newItem && noFa;
    e.model = newItem || special;
    e.serial = (newItem || special) && one;
    e.unit = newItem || kind_ == GoodsInKind::RePawn;
    e.location = !loan;
    const bool prices = level3 && !loan;
    e.costEach = prices && !saleRefund && many;
    e.costTotal = prices && !saleRefund;
    e.retailEach = e.costEach;
    e.retailTotal = prices;
    e.minimumTotal = prices;
    e.minimumEach = prices && many;
    e.priceShown = kind_ == GoodsInKind::Refund;
    e.price = e.priceShown && level3;
    e.taxableShown = kind_ == GoodsInKind::Refund ||
                     (kind_ == GoodsInKind::Redeem && paramLogical(rs_, "PAWN_STAX"));
    e.taxable = e.taxableShown;
    e.customer = first && (newItem || special);
    const bool chosen = varDecimal(rs_, core::var::kCusvenNo).sign() != 0;
    e.select = e.customer;
    e.details = !e.customer || chosen;
    return e;
}

// --- the form's procedures

void GoodsInEntry::applyPrePrice() {
    if (kind_ != GoodsInKind::NewPawn) return;
    const std::string category = varRawText(rs_, core::var::kCategory);
    if (trimRight(category).empty() || varDecimal(rs_, core::var::kQty).sign() <= 0) return;
    if (!config::hasPrePrice(rs_, category)) return;
    PriceBoxes b = prices();
    b.costEa = config::prePriceOf(rs_, category);
    if (cost_eav(b, markups())) setPrices(b);
}

void GoodsInEntry::runMemoHook() {
    if (services_.hooks == nullptr || !services_.hooks->exists(QStringLiteral("mmod"))) return;
    const QString memo = QString::fromLatin1(varRawText(rs_, core::var::kMemo));
    const os::HookResult answer =
        services_.hooks->run(QStringLiteral("mmod"), QJsonObject{{QStringLiteral("memo"), memo}});
    // A failing hook leaves the memo as it was.
    if (!answer.succeeded() || !answer.outputs.value(u"memo").isString()) return;
    rs_.vars.set(
        core::var::kMemo,
        Value::character(answer.outputs.value(u"memo").toString().toLatin1().toStdString()));
}

void GoodsInEntry::askFirearmEngraving() {
    if (services_.hooks == nullptr || !services_.hooks->exists(QStringLiteral("polrep"))) return;
    std::string engraving;
    if (services_.askEngraving) {
        engraving = services_.askEngraving(rs_);
    } else {
        core::SelectionKeeper keep(rs_.db());
        auto cursor = rs_.db().createCursor("EngrTemp", {{"ENGR", 'C', 50, 0}});
        core::check(cursor.status());
        core::check((*cursor)->appendBlank().status());
        core::GenSelOptions options;
        options.topLine =
            QStringLiteral("Enter firearm engraving if any or click Cancel (or Esc button)?");
        (void)core::GenSel(rs_,
                           QStringLiteral("SOK EXIT EDIT|Firearm Engraving|EngrTemp||Engr|"
                                          "Firearm engraving"),
                           options);
        engraving = core::textOf(**cursor, "ENGR");
        (void)rs_.db().close("EngrTemp");
    }
    if (!trimRight(engraving).empty())
        rs_.vars.set(core::var::kMemo,
                     Value::character(memoWithSection(varRawText(rs_, core::var::kMemo),
                                                      MemoSection::Engraving, engraving)));
}

void GoodsInEntry::catselv() {
    const Decimal keptCostEa = varDecimal(rs_, core::var::kCostEa);
    const std::string chosen =
        services_.chooseCategory ? services_.chooseCategory(rs_) : config::category(rs_, false);
    if (trimRight(chosen).empty() || chosen.find_first_not_of('\0') == std::string::npos) {
        setMoney(rs_, core::var::kCostEa, keptCostEa);
        return;
    }
    rs_.vars.set(core::var::kCategory, Value::character(chosen));
    rs_.vars.set(core::var::kDesc0, Value::character(config::des0(rs_, chosen)));
    applyPrePrice();
    const std::string top = core::upperLocale(config::catdesc(rs_, chosen, 1));
    if (top.rfind("JEWELRY", 0) == 0) runMemoHook();
    if (top.rfind("FIREARM", 0) == 0) askFirearmEngraving();
    SaveLocal(rs_);
}

bool GoodsInEntry::quantityLeft(const Decimal& typed) {
    const auto whole = wholeQuantity(typed);
    const bool capped = kind_ == GoodsInKind::RePawn || kind_ == GoodsInKind::FromScrap ||
                        (kind_ == GoodsInKind::Refund && !rs_.trx.spref);
    if (!whole || (capped && *whole > qty0_)) {
        rs_.ui().beep();
        return false;
    }
    PriceBoxes b = prices();
    const bool changed = b.qty != std::max<int64_t>(*whole, 1);
    if (!changed && qtyLeftOnce_) return true;
    qtyLeftOnce_ = true;
    b.qty = std::max<int64_t>(*whole, 1);
    if (kind_ == GoodsInKind::NewPawn &&
        !trimRight(varRawText(rs_, core::var::kCategory)).empty() &&
        config::hasPrePrice(rs_, varRawText(rs_, core::var::kCategory)))
        b.costEa = config::prePriceOf(rs_, varRawText(rs_, core::var::kCategory));
    if (!cost_eav(b, markups())) {
        rs_.ui().beep();
        return false;
    }
    setPrices(b);
    SaveLocal(rs_);
    return true;
}

bool GoodsInEntry::priceLeft(PriceBox box, const Decimal& typed) {
    if (!moneyFits(typed)) {
        rs_.ui().beep();
        return false;
    }
    if (box == PriceBox::Price) {
        setMoney(rs_, core::var::kPrice, typed.rounded(2));
        return true;
    }
    PriceBoxes b = prices();
    bool ok = true;
    const Markups m = markups();
    switch (box) {
        case PriceBox::CostEach:
            b.costEa = typed;
            ok = cost_eav(b, m);
            break;
        case PriceBox::Cost:
            b.cost = typed;
            ok = costv(b, m);
            break;
        case PriceBox::RetailEach:
            b.retailEa = typed;
            ok = retailEaChanged(b, m);
            break;
        case PriceBox::Retail:
            b.retail = typed;
            ok = retailChanged(b, m);
            break;
        case PriceBox::MinimumEach:
            b.minimumEa = typed;
            ok = minimumEaChanged(b, m);
            break;
        case PriceBox::Minimum:
            b.minimum = typed;
            ok = minimumChanged(b, m);
            break;
        case PriceBox::Price:
            break;
    }
    if (!ok) {
        rs_.ui().beep();
        return false;
    }
    setPrices(b);
    return true;
}

void GoodsInEntry::memoBoxLeft(MemoSection section, const std::string& typed) {
    rs_.vars.set(core::var::kMemo, Value::character(memoWithSection(
                                       varRawText(rs_, core::var::kMemo), section, typed)));
}

bool GoodsInEntry::customerTyped(int number) {
    const bool refund = kind_ == GoodsInKind::Refund;
    const Value keptVendor =
        rs_.vars.find(core::var::kVendNo) ? *rs_.vars.find(core::var::kVendNo) : Value::number(0);
    if (!core::GetCusDet(rs_, number)) {
        rs_.vars.set(core::var::kVendNo, keptVendor);
        return false;
    }
    if (refund) {
        rs_.vars.set(core::var::kVendNo, keptVendor);
        rs_.vars.set(core::var::kCustNo, Value::number(number));
        rs_.vars.set(core::var::kCustName,
                     Value::character(varRawText(rs_, core::var::kVendorName)));
    } else {
        rs_.vars.set(core::var::kVendNo, Value::number(number));
    }
    SaveLocal(rs_);
    return true;
}

OkRefusal GoodsInEntry::okCheck() {
    const auto refuse = [this](OkRefusal why) {
        rs_.ui().beep();
        return why;
    };
    const std::string category = varRawText(rs_, core::var::kCategory);
    if (trimRight(category).empty() || category.find_first_not_of('\0') == std::string::npos) {
        core::MBox(rs_.ui(), QStringLiteral("Select Category"), QString::fromStdString(rs_.mtitle));
        catselv();
        return refuse(OkRefusal::NoCategory);
    }
    if (varDecimal(rs_, core::var::kQty).sign() <= 0) return refuse(OkRefusal::ZeroQuantity);
    if (varDecimal(rs_, core::var::kCusvenNo).sign() == 0) {
        core::MBox(rs_.ui(), QStringLiteral("Customer/Vendor needs to be selected"),
                   QString::fromStdString(rs_.mtitle));
        return refuse(OkRefusal::NoCustomer);
    }
    if (static_cast<int>(kind_) <= 3 && varDecimal(rs_, core::var::kCost).sign() <= 0)
        return refuse(OkRefusal::NoCost);
    if (kind_ == GoodsInKind::Refund && varDecimal(rs_, core::var::kPrice).sign() <= 0)
        return refuse(OkRefusal::NoPrice);
    if (varDecimal(rs_, core::var::kQty) > Decimal(1) &&
        memoHasSerial(varRawText(rs_, core::var::kMemo))) {
        core::MBox(rs_.ui(),
                   QStringLiteral("Cannot have same serial No. for quantity more than one!"),
                   QString::fromStdString(rs_.mtitle));
        return refuse(OkRefusal::SerialQty);
    }
    return OkRefusal::None;
}

QString GoodsInEntry::photoFile() const {
    const std::string itemNo = varRawText(rs_, core::var::kItemNo);
    if (!itemNo.empty() && itemNo != kUnnumberedItem) {
        const QString folder = core::photoFolder(rs_);
        return folder.isEmpty() ? core::itemPhotoName(itemNo)
                                : folder + QLatin1Char('/') + core::itemPhotoName(itemNo);
    }
    return QString::fromStdString(rs_.localpath) + core::lineTempPhotoName(rs_.trx.items);
}

// --- invget

void GoodsInEntry::restoreHotKeys() {
    if (!hotKeysSaved_) return;
    hotKeysSaved_ = false;
    rs_.ui().hotKeys().pop();
}

void GoodsInEntry::refused() {
    restoreHotKeys();
    if (rs_.trx.items > 0) --rs_.trx.items;
    if (kind_ != GoodsInKind::FromScrap && rs_.trx.items == 0 && services_.endTrx)
        services_.endTrx();
}

bool GoodsInEntry::reserveHistoryRow() {
    core::check(rs_.db().select("HISTORY"));
    dbf::WorkArea* history = rs_.db().area("HISTORY");
    if (history == nullptr || history->eof()) return false;
    qty0_ = static_cast<int64_t>(core::numberOf(*history, "QTY"));
    core::SaveVal(rs_, QStringLiteral("QTY0"), Value::number(static_cast<double>(qty0_)));
    if (!trxmark(rs_, MarkAction::Claim)) {
        core::MBox(rs_.ui(), QStringLiteral("Item is already being processed."), kNotice);
        return false;
    }
    reserved_ = history->recno();
    const Value trxType = *rs_.vars.find(core::var::kTrxType);
    rs_.vars.load(*history);
    const std::string itemNo = varRawText(rs_, core::var::kItemNo);
    const bool found = kind_ == GoodsInKind::RePawn ? loadItemRow(rs_, "PAWN", itemNo)
                                                    : loadItemRow(rs_, "MERCH", itemNo);
    if (!found) rs_.ui().transient(QStringLiteral("Remember to enter location"));
    rs_.vars.set(core::var::kTrxType, trxType);
    rs_.vars.set(core::var::kTrxNo, Value::character(std::string(kUnnumberedTrx)));
    rs_.vars.set(core::var::kRecno, Value::number(reserved_));
    rs_.vars.set(core::var::kDesc0,
                 Value::character(config::des0(rs_, varRawText(rs_, core::var::kCategory))));
    if (kind_ == GoodsInKind::Refund) {
        const Value vendor = *rs_.vars.find(core::var::kVendNo);
        const int buyer = varDecimal(rs_, core::var::kCustNo).toInteger().value_or(0);
        if (core::GetCusDet(rs_, buyer))
            rs_.vars.set(core::var::kCustName,
                         Value::character(varRawText(rs_, core::var::kVendorName)));
        rs_.vars.set(core::var::kVendNo, vendor);
        rs_.vars.set(core::var::kCustNo, Value::number(buyer));
    } else {
        (void)core::GetCusDet(rs_, varDecimal(rs_, core::var::kVendNo).toInteger().value_or(0));
    }
    if (kind_ == GoodsInKind::RePawn) rs_.vars.set(core::var::kCustNo, Value::number(0));
    return true;
}

bool GoodsInEntry::reservePawnRow() {
    core::check(rs_.db().select("PAWN"));
    dbf::WorkArea* pawn = rs_.db().area("PAWN");
    if (pawn == nullptr || pawn->eof()) return false;
    if (dbf::WorkArea* local = rs_.db().area("LOCAL"))
        core::store(*local, "LASTTRX", core::fieldOf(*pawn, "TRX_NO"));
    const Value trxType = *rs_.vars.find(core::var::kTrxType);
    const std::string customer = varRawText(rs_, core::var::kVendorName);
    rs_.vars.load(*pawn);
    rs_.vars.set(core::var::kTrxType, trxType);
    rs_.vars.set(core::var::kPrevDdate, core::fieldOf(*pawn, "DUEDATE"));
    if (!trxmark(rs_, MarkAction::Claim)) {
        core::MBox(rs_.ui(), QStringLiteral("Item is in a transaction process."), kNotice);
        return false;
    }
    reserved_ = pawn->recno();
    rs_.vars.set(core::var::kRecno, Value::number(reserved_));
    if (trimRight(customer).empty())
        (void)core::GetCusDet(rs_, varDecimal(rs_, core::var::kVendNo).toInteger().value_or(0));
    else
        rs_.vars.set(core::var::kVendorName, Value::character(customer));
    return true;
}

bool GoodsInEntry::prepare() {
    rs_.ui().hotKeys().push();
    hotKeysSaved_ = true;
    namespace var = core::var;
    for (std::string_view name :
         {var::kCost, var::kPrincipal, var::kCostEa, var::kMinimum, var::kMinimumEa, var::kRetail,
          var::kRetailEa, var::kPrice, var::kPriceEa, var::kAmount, var::kTrxVal, var::kRecno})
        rs_.vars.set(name, Value::fromDecimal(Decimal()));
    for (std::string_view name : {var::kCategory, var::kDesc0, var::kLocation, var::kMemo})
        rs_.vars.set(name, Value::character(""));
    rs_.vars.set(core::var::kItemNo, Value::character(std::string(kUnnumberedItem)));
    rs_.vars.set(core::var::kQty, Value::number(1));
    rs_.vars.set(core::var::kUnit, Value::character("ea"));
    rs_.vars.set(core::var::kTaxable, Value::logical(true));
    rs_.trx.custpawns.clear();
    rs_.trx.spref = false;
    core::SaveVal(rs_, QStringLiteral("QTY0"), Value::number(0));

    switch (kind_) {
        case GoodsInKind::Buy:
        case GoodsInKind::NewPawn:
            break;
        case GoodsInKind::Refund: {
            dbf::WorkArea* history = rs_.db().area("HISTORY");
            const std::optional<TrxType> type =
                history == nullptr || history->eof()
                    ? std::nullopt
                    : trxTypeFromName(core::textOf(*history, "TRX_TYPE"));
            if (type != TrxType::Sale && type != TrxType::LaSale) {
                rs_.trx.spref = true;
                rs_.vars.set(core::var::kTrxType, Value::character(storedTrxType(TrxType::Refund)));
                rs_.ui().transient(QStringLiteral("Remember to enter location"));
                break;
            }
            if (!reserveHistoryRow()) return false;
            break;
        }
        case GoodsInKind::RePawn:
        case GoodsInKind::FromScrap:
            if (!reserveHistoryRow()) return false;
            break;
        case GoodsInKind::Payment:
        case GoodsInKind::Redeem:
            if (!reservePawnRow()) return false;
            break;
    }
    SaveLocal(rs_);
    return true;
}

void GoodsInEntry::cancel() {
    restoreHotKeys();
    const std::string table = sourceTable();
    if (!table.empty() && reserved_ != 0) (void)trxmark(rs_, MarkAction::Release, table, reserved_);
    reserved_ = 0;
    (void)core::erasePhoto(QString::fromStdString(rs_.localpath) +
                           core::lineTempPhotoName(rs_.trx.items));
    if (rs_.trx.items > 0) --rs_.trx.items;
    if (services_.transfer != nullptr) services_.transfer->close(rs_);
    rs_.storeTransfer = false;
    if (rs_.trx.items == 0 && kind_ != GoodsInKind::FromScrap && services_.endTrx)
        services_.endTrx();
}

bool GoodsInEntry::accept() {
    const bool scrap = kind_ == GoodsInKind::FromScrap;
    if (varRawText(rs_, core::var::kItemNo) == kUnnumberedItem) {
        auto number = NextItemNo(rs_);
        if (!number.ok()) {
            cancel();
            return false;
        }
        rs_.vars.set(core::var::kItemNo, Value::character(*number));
    }
    const QString temp =
        QString::fromStdString(rs_.localpath) + core::lineTempPhotoName(rs_.trx.items);
    // The item's old photo stays until the new one is whole; a photo not stored is said.
    if (core::photoExists(temp))
        if (const dbf::Status s = core::movePhoto(temp, photoFile()); !s)
            (void)core::MBox(rs_.ui(), core::photoFailureText(s),
                             QString::fromStdString(rs_.mtitle));
    const double user = localNumber(rs_, "USER_NO");
    const Value today = Value::date(todayOf(rs_));
    const Value cusven = rs_.vars.find(core::var::kCusvenNo) ? *rs_.vars.find(core::var::kCusvenNo)
                                                             : Value::number(0);
    switch (kind_) {
        case GoodsInKind::Buy: {
            const PriceBoxes b = prices();
            rs_.vars.set(core::var::kVendNo, cusven);
            rs_.vars.set(core::var::kUserNo0, Value::number(user));
            rs_.vars.set(core::var::kADate, today);
            setMoney(rs_, core::var::kAmount, b.cost);
            setMoney(rs_, core::var::kCostEa,
                     b.qty > 0 ? b.cost.dividedBy(Decimal(b.qty), 2) : b.costEa);
            setMoney(rs_, core::var::kTrxVal, b.cost);
            break;
        }
        case GoodsInKind::NewPawn:
        case GoodsInKind::RePawn: {
            const Decimal cost = varDecimal(rs_, core::var::kCost);
            rs_.vars.set(core::var::kVendNo, cusven);
            rs_.vars.set(core::var::kUserNo0, Value::number(user));
            rs_.vars.set(core::var::kADate, today);
            rs_.vars.set(core::var::kPrevDate, today);
            setMoney(rs_, core::var::kAmount, cost);
            setMoney(rs_, core::var::kTrxVal, cost);
            setMoney(rs_, core::var::kPrincipal, cost);
            if (kind_ == GoodsInKind::RePawn) rs_.vars.set(core::var::kCustNo, Value::number(0));
            break;
        }
        case GoodsInKind::Refund: {
            const Decimal price = varDecimal(rs_, core::var::kPrice);
            setMoney(rs_, core::var::kAmount, price);
            setMoney(rs_, core::var::kTrxVal, price);
            rs_.vars.set(core::var::kUserNo, Value::number(user));
            if (rs_.trx.spref && varDecimal(rs_, core::var::kCustNo).sign() == 0)
                rs_.vars.set(core::var::kCustNo, cusven);
            if (rs_.trx.spref) rs_.vars.set(core::var::kVendNo, Value::number(0));
            break;
        }
        case GoodsInKind::Payment:
        case GoodsInKind::Redeem:
            setMoney(rs_, core::var::kAmount, Decimal());
            setMoney(rs_, core::var::kTrxVal, varDecimal(rs_, core::var::kPrincipal));
            rs_.vars.set(core::var::kUserNo, Value::number(user));
            if (kind_ == GoodsInKind::Redeem)
                rs_.vars.set(core::var::kCustNo, *rs_.vars.find(core::var::kVendNo));
            break;
        case GoodsInKind::FromScrap:
            break;
    }
    if (!scrap) {
        core::check(SaveResetTrx(rs_, services_.window));
        return true;
    }
    (void)trxmark(rs_, MarkAction::Release, "HISTORY", reserved_);
    reserved_ = 0;
    auto trxNo = NextTrxNo(rs_);
    if (!trxNo.ok()) return false;
    dbf::Record row;
    for (const char* name : {"ITEM_NO", "CATEGORY", "DESC0", "MEMO", "QTY", "UNIT", "LOCATION",
                             "A_DATE", "VEND_NO", "USER_NO0", "COST_EA", "RETAIL_EA", "MINIMUM_EA"})
        if (const Value* v = rs_.vars.find(name)) row.set(name, *v);
    row.set("TRX_NO", Value::character(*trxNo));
    row.set("TRXSTN", Value::number(0));
    core::Borrow merch(rs_, "MERCH");
    core::check(dbf::appendFrom(merch.area(), row).status());
    core::check(merch.area().commit());
    core::check(merch.area().flush());
    return true;
}

bool GoodsInEntry::transferLine() {
    if (services_.transfer == nullptr) return false;
    TransferIn& file = *services_.transfer;
    if (!file.isOpen()) {
        if (rs_.trx.items > 1) return false;
        if (!file.choose(rs_)) return false;
        core::MBox(rs_.ui(),
                   QStringLiteral("Please select the 'from' transfer store, from Vendor's list or "
                                  "create a new\r'from-store' record in vendors list (vendor No < "
                                  "100 recommended)."),
                   QStringLiteral("Transfering items from another Kelvora store."));
        std::optional<int> store;
        if (services_.pickStore) {
            store = services_.pickStore(rs_);
        } else {
            const auto typed = rs_.ui().inputBox(QStringLiteral("Transfer-in"),
                                                 QStringLiteral("From store (vendor No.):"), {});
            if (typed) store = typed->trimmed().toInt();
        }
        if (!store || *store <= 0 || !core::GetCusDet(rs_, *store)) return false;
        rs_.vars.set(core::var::kCusvenNo, Value::number(*store));
    }
    if (file.atEnd()) return false;
    file.takeRow(rs_, services_.chooseCategory);
    return true;
}

bool GoodsInEntry::run() {
    if (!prepare()) {
        refused();
        return false;
    }
    const bool transfer = kind_ == GoodsInKind::Buy && rs_.storeTransfer;
    if (transfer) {
        if (!transferLine()) {
            cancel();
            return false;
        }
        SaveLocal(rs_);
    }
    const bool loan = kind_ == GoodsInKind::Payment || kind_ == GoodsInKind::Redeem;
    const bool skip = transfer || (loan && !paramLogical(rs_, "REDEEM_DET"));
    int answer = 1;
    if (!skip) {
        (void)core::erasePhoto(QString::fromStdString(rs_.localpath) + core::detailTempPhotoName());
        if (services_.runForm) {
            answer = services_.runForm(*this);
        } else {
            InvgetForm form(*this);
            answer = rs_.ui().runModal(form);
        }
    }
    if (answer != 1) {
        cancel();
        return false;
    }
    restoreHotKeys();
    if (!accept()) return false;
    if (transfer && services_.transfer->atEnd()) {
        if (services_.postTransfer) services_.postTransfer();
        services_.transfer->close(rs_);
        rs_.storeTransfer = false;
    }
    return true;
}

bool invget(core::RunState& rs, int kind, GoodsInServices& services) {
    if (kind < 1 || kind > 7) return false;
    GoodsInEntry entry(rs, static_cast<GoodsInKind>(kind), services);
    return entry.run();
}

}  // namespace kelvora::transactions
