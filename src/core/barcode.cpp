#include "barcode.h"

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "platform/os/code_page.h"

namespace kelvora::core {

namespace {

// The table's order and record, put back when a scan finds nothing.
struct Position {
    std::string order;
    uint32_t recno = 0;
    bool eof = false;

    explicit Position(const dbf::WorkArea& area)
        : order(area.orderName()), recno(area.recno()), eof(area.eof()) {}
    void restore(dbf::WorkArea& area) const {
        (void)area.setOrder(order);
        // The record number alone does not bring back the end-of-file state, so it is reached
        // again by stepping past the last record.
        if (eof) {
            (void)area.goBottom();
            (void)area.skip(1);
        } else {
            (void)area.goTo(recno);
        }
    }
};

}  // namespace

BarcodeInput::BarcodeInput(RunState& rs, std::function<void()> refreshPage)
    : rs_(rs),
      refreshPage_(std::move(refreshPage)),
      reader_(rs.ui().hotKeys(), rs.clock(), [this](const ui::Scan& scan) { barscan(scan); }) {}

bool BarcodeInput::barcodeOn() {
    dbf::WorkArea* params = rs_.db().area("PARAMS");
    if (!params) return false;
    if (params->eof()) (void)params->goTop();
    auto on = params->field("BARCODE");
    return on && on->type() == dbf::ValueType::Logical && on->logical();
}

void BarcodeInput::install() {
    if (!barcodeOn()) return;
    reader_.arm();
    rs_.ui().hotKeys().bind(
        reinitKey(), [this] { BarcInit(); }, QStringLiteral("BarcInit"));
}

void BarcodeInput::BarcInit() {
    if (barcodeOn()) reader_.arm();
}

void BarcodeInput::barscan(const ui::Scan& scan) {
    const QChar kind = scan.kind();
    if (!rs_.ui().mainIsTop() || kind.isNull()) {
        // The re-arm goes through the key's action, which tests PARAMS.barcode again; the arm()
        // after an accepted scan does not.
        reader_.giveBack(scan);
        (void)rs_.ui().hotKeys().trigger(reinitKey());
        return;
    }
    const auto page = static_cast<size_t>(rs_.brno);
    // Pages count from 1, so entry 0 of dbfname is not used here. A page out of range gives no
    // table, and the scan then ends in a refresh and a re-arm without a search.
    dbf::WorkArea* table =
        page >= 1 && page < rs_.dbfname.size() ? rs_.db().area(rs_.dbfname[page]) : nullptr;
    if (table) {
        if (kind == QLatin1Char('I')) {
            findItem(*table, scan.number());
        } else if (rs_.brno == 2) {
            rs_.ui().beep();  // MERCH rows have no transaction number to look up
        } else {
            findTransaction(*table, scan.number());
        }
    }
    if (refreshPage_) refreshPage_();
    reader_.arm();
}

void BarcodeInput::findItem(dbf::WorkArea& table, const QString& number) {
    const Position before(table);
    bool found = table.setOrder("item_no").ok();
    if (found) {
        auto hit = table.seek(dbf::Value::character(os::encodeText(number)));
        found = hit.ok() && *hit;
    }
    if (found) {
        const bool stockTable = rs_.brno == 2 || rs_.brno == 4;  // MERCH, LAYAWAY
        if (stockTable && numberOrZero(table, "QTY") < 1) found = false;
        if (!stockTable && table.deleted()) found = false;  // PAWN, HISTORY
    }
    if (found) return;
    rs_.ui().beep();
    rs_.ui().transient(QStringLiteral("No matching record for item ") + number);
    before.restore(table);
}

void BarcodeInput::findTransaction(dbf::WorkArea& table, const QString& number) {
    const Position before(table);
    bool found = table.setOrder("trx_no").ok();
    if (found) {
        auto hit = table.seek(dbf::Value::character(os::encodeText(number)));
        found = hit.ok() && *hit;
    }
    if (found) return;
    rs_.ui().beep();
    rs_.ui().transient(QStringLiteral("No matching record for transaction ") + number);
    rs_.vars.set(var::kTrxNo, dbf::Value::character(std::string()));
    before.restore(table);
}

}  // namespace kelvora::core
