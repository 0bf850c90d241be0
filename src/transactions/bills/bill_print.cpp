#include "transactions/bills/bill_print.h"

#include <QJsonObject>

#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/print_report.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/table_access.h"
#include "platform/dbf/row_store.h"
#include "platform/os/code_page.h"
#include "platform/os/program_error.h"
#include "platform/print/printers.h"
#include "transactions/bills/bill_amounts.h"
#include "transactions/bills/bill_texts.h"

namespace kelvora::transactions {

namespace {

constexpr size_t kWidth = 42;
constexpr size_t kItemText = 24;

std::string centred(const std::string& text) {
    if (text.size() >= kWidth) return text;
    return std::string((kWidth - text.size()) / 2, ' ') + text;
}
std::string rightAligned(const std::string& text) {
    if (text.size() >= kWidth) return text;  // a longer line prints whole, unaligned
    return std::string(kWidth - text.size(), ' ') + text;
}

// The lines of a text split at CR, LF or CR LF.
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void addCut(std::vector<std::string>& out, const std::string& line) {
    if (line.empty()) {
        out.push_back(line);
        return;
    }
    for (size_t at = 0; at < line.size(); at += kWidth)
        out.push_back(line.substr(at, kWidth));
}

std::string fitted(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string numberText(const dbf::Decimal& value, int width, int places) {
    std::string text;
    dbf::formatStr(value, width, places, text);
    return text;
}

bool smallReceiptPrinter(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    const dbf::Value flags = core::fieldOf(params.area(), "FLAGS");
    return core::CBit(static_cast<int>(config::ParamsFlag::SmallReceiptPrinter),
                      flags.type() == dbf::ValueType::Character ? flags.bytes() : std::string());
}

std::string companyAddress(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    const dbf::Value value = core::fieldOf(params.area(), "COMP_DAT");
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

std::string customerLine(core::RunState& rs, int custNo) {
    std::string fname;
    std::string lname;
    {
        core::Borrow vendors(rs, "VENDORS");
        dbf::WorkArea& area = vendors.area();
        core::check(area.setFilter(""));
        core::check(area.setOrder("vend_no"));
        core::ExactLookup exact(rs.db().settings());
        auto found = area.seek(dbf::Value::number(custNo));
        core::check(found.status());
        if (*found) {
            fname = core::trimBothPadding(core::fieldOf(area, "FNAME").bytes());
            lname = core::trimBothPadding(core::fieldOf(area, "LNAME").bytes());
        }
    }
    return "CUSTOMER: " + (fname.empty() ? std::string() : fname + " ") + lname +
           numberText(dbf::Decimal(custNo), 10, 0);
}

// The rows a layout reads through TRXPARAM.* and VENDORS.*: the type's print texts and the party.
void makeBillRowsCurrent(core::RunState& rs, const std::string& type) {
    const std::vector<uint32_t> lines = billLines(rs);
    int party = 0;
    if (!lines.empty()) {
        dbf::WorkArea& trx = billTrx(rs);
        core::check(trx.goTo(lines.front()));
        const int cust = static_cast<int>(core::numberOf(trx, "CUST_NO"));
        const int vend = static_cast<int>(core::numberOf(trx, "VEND_NO"));
        party = partyIsCustomer(trxTypeFromName(type)) ? (cust != 0 ? cust : vend)
                                                       : (vend != 0 ? vend : cust);
    }
    const core::SelectionKeeper keep(rs.db());
    auto seekIn = [&](const char* table, const char* tag, const dbf::Value& key) {
        dbf::WorkArea* area = rs.db().area(table);
        if (area == nullptr) {
            auto opened = core::openTable(rs, table);
            if (!opened) return;
            area = *opened;
        }
        core::check(area->setOrder(tag));
        core::ExactLookup exact(rs.db().settings());
        core::check(area->seek(key).status());
    };
    seekIn("TRXPARAM", "trx_type", dbf::Value::character(config::trxparamKey(type)));
    seekIn("VENDORS", "vend_no", dbf::Value::number(party));
}

QString invoiceLayout(const std::string& programFolder, int form) {
    const char* name = form == 2 ? "TransTxt" : form == 3 ? "TransCu" : "TransGr";
    return QString::fromStdString(programFolder) + QString::fromLatin1(name);
}

}  // namespace

BillRoute billRoute(const RouteFacts& facts) {
    const std::optional<TrxType> type = trxTypeFromName(facts.type);
    const bool pawnOrBuy = type == TrxType::Pawn || type == TrxType::Buy;
    const bool pbPrinter = !facts.pbPrinter.empty();
    const QString pb = QString::fromStdString(facts.pbPrinter);
    if (facts.copies < 1) return {};
    if (facts.directPrinted) return {BillRoute::Kind::Direct, {}, {}, {}, facts.copies};
    if (type == TrxType::Pawn && facts.pcuLayout && pbPrinter)
        return {BillRoute::Kind::Layout, QStringLiteral("PCu"), pb,
                QStringLiteral("Pawn/Buy ticket"), facts.copies};
    if (pawnOrBuy && facts.pbcuLayout && pbPrinter)
        return {BillRoute::Kind::Layout, QStringLiteral("PBCu"), pb,
                QStringLiteral("Pawn/Buy ticket"), facts.copies};
    const QString invoice = invoiceLayout(facts.programFolder, facts.form);
    if (pawnOrBuy && pbPrinter)
        return {BillRoute::Kind::Layout, invoice, pb, QStringLiteral("Invoice/ticket"),
                facts.copies};
    if ((type == TrxType::Sale || type == TrxType::LaSale || type == TrxType::LayAw) &&
        facts.smallReceipts)
        return {BillRoute::Kind::Receipt, {}, {}, {}, facts.copies};
    return {BillRoute::Kind::Layout, invoice, QString::fromStdString(facts.invPrinter),
            QStringLiteral("Invoice/ticket"), facts.copies};
}

void TrxBillPrint(core::RunState& rs, BillServices& services, const BillValues& values) {
    RouteFacts facts;
    facts.type = values.trxtype;
    facts.copies = values.copies;
    if (facts.copies < 1) return;
    if (services.hooks != nullptr && services.hooks->exists(QStringLiteral("DirectPrint"))) {
        const QString type = QString::fromStdString(values.trxtype);
        QJsonObject inputs;
        inputs.insert(QStringLiteral("trxtype"), type);
        facts.directPrinted =
            services.hooks->run(QStringLiteral("DirectPrint"), inputs, {type}).resultTrue();
    }
    const BillStation station = billStation(rs);
    facts.pcuLayout = shopLayoutExists(rs, "PCu");
    facts.pbcuLayout = shopLayoutExists(rs, "PBCu");
    facts.pbPrinter = station.pbPrinter;
    facts.invPrinter = station.invPrinter;
    facts.form = station.form;
    facts.programFolder = rs.localpath;
    facts.smallReceipts = smallReceiptPrinter(rs);
    const BillRoute route = billRoute(facts);
    switch (route.kind) {
        case BillRoute::Kind::Nothing:
        case BillRoute::Kind::Direct:
            return;
        case BillRoute::Kind::Receipt:
            printreceipt(rs, services, values, route.copies);
            return;
        case BillRoute::Kind::Layout:
            if (services.print == nullptr) return;
            makeBillRowsCurrent(rs, values.trxtype);
            (void)core::PrintReport(rs, *services.print, route.layout, route.printer, route.words,
                                    route.copies, "TRX", reportValuesOf(values));
            return;
    }
}

std::vector<std::string> receiptLines(core::RunState& rs, const BillValues& values) {
    const std::vector<uint32_t> lines = billLines(rs);
    dbf::WorkArea& trx = billTrx(rs);
    int custNo = 0;
    if (!lines.empty()) {
        core::check(trx.goTo(lines.front()));
        custNo = static_cast<int>(core::numberOf(trx, "CUST_NO"));
    }
    const bool fourDigits = fourDigitBillYears(rs);
    const dbf::Date today{static_cast<int32_t>(rs.clock().today().toJulianDay())};
    std::vector<std::string> out;
    out.push_back(centred(dbf::upperAscii(
        values.trxtype + " Receipt - " + billDate(today, fourDigits) + " - Trx " + values.trxnum)));
    out.emplace_back();
    addCut(out, core::trimBothPadding(rs.thecompany));
    for (const std::string& line : textLines(companyAddress(rs)))
        addCut(out, line);
    const std::string dashes(41, '-');
    out.push_back(centred(dashes));
    out.push_back(customerLine(rs, custNo));
    out.push_back(centred(dashes));
    for (uint32_t recno : lines) {
        core::check(trx.goTo(recno));
        const std::string desc = core::trimBothPadding(core::fieldOf(trx, "DESC0").bytes());
        const std::string memo = core::trimBothPadding(core::fieldOf(trx, "MEMO").bytes());
        const std::string item = fitted(desc + (desc.empty() ? "" : ", ") + memo, kItemText);
        out.push_back(numberText(core::decimalOf(trx, "QTY"), 6, 0) + " " + item + " " +
                      numberText(core::decimalOf(trx, "TRXVAL"), 10, 2));
        const size_t ser = memo.find("Ser#");
        if (ser != std::string::npos) {
            const size_t end = memo.find(';', ser);
            const std::string serial = memo.substr(ser, end == std::string::npos ? end : end - ser);
            if (item.find(serial) == std::string::npos)
                out.push_back(std::string(10, ' ') + serial);
        }
    }
    out.push_back(rightAligned(std::string(23, '-')));
    for (const std::string& line : textLines(values.bv_str))
        out.push_back(rightAligned(core::trimBothPadding(line)));
    out.push_back(rightAligned(std::string(39, '-')));
    for (const std::string& line : textLines(values.lv_str))
        addCut(out, core::trimBothPadding(line));
    return out;
}

void printreceipt(core::RunState& rs, BillServices& services, const BillValues& values,
                  int ncopies) {
    const std::optional<QString> queue =
        services.print != nullptr ? print::findGenericTextPrinter(services.print->printers)
                                  : std::nullopt;
    if (!queue || services.receipts == nullptr) {
        (void)core::MBox(rs.ui(),
                         QStringLiteral("Printing sales/LayAways with 'receipt printer' requires "
                                        "the Windows \n\"Generic / Text Only\" printer driver to "
                                        "be installed"),
                         QStringLiteral("Notice!"));
        return;
    }
    QStringList lines;
    for (const std::string& line : receiptLines(rs, values))
        lines.push_back(os::decodeText(line));
    const QByteArray job = print::rawTextJob(lines);
    for (int copy = 1; copy <= ncopies; ++copy) {
        if (copy > 1)
            (void)core::MBox(rs.ui(), QStringLiteral("Please tear off receipt."),
                             QStringLiteral("Receipt copy ready"));
        if (os::Status sent = services.receipts->printRaw(*queue, QStringLiteral("Receipt"), job);
            !sent)
            throw os::ProgramError(sent.message());
    }
}

}  // namespace kelvora::transactions
