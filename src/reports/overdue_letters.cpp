#include "reports/overdue_letters.h"

#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/os/code_page.h"
#include "platform/os/hooks.h"
#include "platform/ui/date_format.h"
#include "reports/overdue_marks.h"

namespace kelvora::reports {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kLetterCursor = "BlankCurs";

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string storedText(const dbf::WorkArea& area, const char* field) {
    const dbf::Value value = core::fieldOf(area, field);
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

// The letter's one-row cursor for the life of the letters.
class LetterCursor {
  public:
    explicit LetterCursor(core::RunState& rs) : rs_(rs) {
        const core::SelectionKeeper keep(rs.db());
        auto made = rs.db().createCursor(kLetterCursor, {{"BLANK", 'C', 1, 0}});
        core::check(made.status());
        core::check((*made)->appendBlank().status());
    }
    ~LetterCursor() { (void)rs_.db().close(kLetterCursor); }
    LetterCursor(const LetterCursor&) = delete;
    LetterCursor& operator=(const LetterCursor&) = delete;

  private:
    core::RunState& rs_;
};

// One ticket's letter as the lines show it.
struct Ticket {
    std::string trxNo;
    int custNo = 0;
    bool reminded = false;  // has an unticked line
    std::vector<std::string> items;
};

std::vector<Ticket> ticketsOf(dbf::WorkArea& lines, int window) {
    std::vector<Ticket> tickets;
    const std::string filter = lines.filterText();
    const std::string order = lines.orderName();
    core::check(lines.setFilter("!DELETED() AND VENDNO > 0 AND DAYS = " + std::to_string(window)));
    core::check(lines.setOrder("cTrx_no"));
    for (core::check(lines.goTop()); !lines.eof(); core::check(lines.skip())) {
        const std::string trxNo = core::rawTextOf(lines, "TRX_NO");
        if (tickets.empty() || tickets.back().trxNo != trxNo)
            tickets.push_back(
                {trxNo, static_cast<int>(core::numberOf(lines, "VENDNO")), false, {}});
        if (core::logicalOf(lines, "MARK")) continue;
        tickets.back().reminded = true;
        const std::string text = core::rawTextOf(lines, "XLINE");
        tickets.back().items.push_back(text.substr(0, std::min<size_t>(42, text.size())) + ' ' +
                                       core::trimBoth(core::rawTextOf(lines, "TRXTYPE")));
    }
    core::check(lines.setOrder(order));
    core::check(lines.setFilter(filter));
    return tickets;
}

std::string itemList(const std::vector<std::string>& items) {
    std::string out = kItemListHeading;
    for (const std::string& item : items)
        out += kCrLf + item;
    return out;
}

void verify(const os::HookRunner& hooks, const QJsonArray& values) {
    // The verifier's answer is not read; a failed call leaves the letters as they are.
    (void)hooks.run(QString::fromLatin1(kAddressVerifier),
                    QJsonObject{{QStringLiteral("values"), values}});
}

}  // namespace

std::string letterAddress(const std::string& address1, const std::string& address2,
                          const std::string& city, const std::string& state,
                          const std::string& zip) {
    std::string out = core::trimBoth(address1) + kCrLf;
    if (!core::trimBoth(address2).empty()) out += core::trimBoth(address2) + kCrLf;
    return out + core::trimBoth(city) + ", " + core::trimBoth(state) + ' ' + core::trimBoth(zip);
}

std::string letterText(const std::string& warning, const LetterFields& f) {
    std::string text = warning;
    const std::pair<const char*, const std::string*> fills[] = {
        {"_date_", &f.date},       {"_Fname_", &f.firstName}, {"_Lname_", &f.lastName},
        {"_address_", &f.address}, {"_NowDue_", &f.nowDue},   {"_ItemList_", &f.itemList},
        {"_Shop_", &f.shop}};
    for (const auto& [name, value] : fills)
        replaceAll(text, name, *value);
    return text;
}

int printLetters(core::RunState& rs, core::PrintServices& print, OverdueLists& lists, int window) {
    dbf::WorkArea& lines = lists.lines();
    untickPartTickets(lines);
    std::string warning, shop = rs.thecompany;
    {
        core::Borrow params(rs, "PARAMS");
        if (!params.area().eof()) {
            warning = storedText(params.area(), "WARNING");
            shop = core::trimBoth(rs.thecompany) + kCrLf + storedText(params.area(), "COMP_DAT");
        }
    }
    const os::HookRunner hooks(QString::fromStdString(rs.localpath),
                               QString::fromStdString(rs.datapath));
    const bool verifying = hooks.exists(QString::fromLatin1(kAddressVerifier));
    const std::string today =
        ui::DateFormat::fromLocale().text(rs.clock().today(), ui::YearDigits::Four).toStdString();

    int printed = 0;
    const LetterCursor cursor(rs);
    core::Borrow vendors(rs, "VENDORS");
    dbf::WorkArea& customers = vendors.area();
    core::check(customers.setOrder("vend_no"));
    std::vector<Ticket> all = ticketsOf(lines, window);
    // Pawns come first in the order; the layaways' tickets follow.
    for (const Ticket& ticket : all) {
        if (!ticket.reminded) continue;
        LetterFields fields;
        fields.date = today;
        auto found = customers.seek(dbf::Value::number(ticket.custNo));
        if (found && *found) {
            fields.firstName = core::trimBoth(core::rawTextOf(customers, "FNAME"));
            fields.lastName = core::trimBoth(core::rawTextOf(customers, "LNAME"));
            fields.address = letterAddress(
                core::rawTextOf(customers, "ADDRESS1"), core::rawTextOf(customers, "ADDRESS2"),
                core::rawTextOf(customers, "CITY"), core::rawTextOf(customers, "STATE_PROV"),
                core::rawTextOf(customers, "POSTAL_ZIP"));
        }
        fields.nowDue = "$" + lists.totalNowDue(ticket.trxNo).text(2);
        fields.itemList = itemList(ticket.items);
        fields.shop = shop;
        if (verifying)
            verify(hooks,
                   QJsonArray{1, ticket.custNo, os::decodeText(fields.firstName),
                              os::decodeText(fields.lastName), os::decodeText(fields.address)});
        core::ReportValues values;
        values.setText(QStringLiteral("Pwarning"), letterText(warning, fields));
        values.setText(QStringLiteral("Vaddress"), fields.address);
        // A refusal (no printer) has said so; the letter still counts as asked for.
        (void)core::PrintReport(rs, print, QString::fromLatin1(kLetterLayout), reportPrinter(rs),
                                QStringLiteral("Overdue Letters "), 1, kLetterCursor, values);
        ++printed;
    }
    if (printed == 0) {
        rs.ui().beep();
        rs.ui().waitKey(
            QStringLiteral("Printing reminder letters requires item lines NOT marked with X!\n\n"
                           "Press any key or mouse click to continue....!"));
    }
    if (verifying) verify(hooks, QJsonArray{10});
    showEveryWindow(lines);
    return printed;
}

}  // namespace kelvora::reports
