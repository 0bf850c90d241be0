#include "reports/falog_lines.h"

#include "core/library_text.h"
#include "core/record_fields.h"

namespace kelvora::reports {

namespace {

// Cut or padded with blanks to `width`.
std::string fixed(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

QDate qdateOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Date d = core::dateOf(area, field);
    return d.empty() ? QDate() : QDate::fromJulianDay(d.jd);
}

std::string matchText(std::string_view text) {
    return core::upperLocale(core::trimBoth(text));
}

// An empty typed text restricts nothing; otherwise the whole trimmed field must equal it.
bool matches(std::string_view field, const std::string& typed) {
    const std::string wanted = matchText(typed);
    return wanted.empty() || matchText(field) == wanted;
}

bool inBook(const FalogEntry& row, const QDate& start, const QDate& end) {
    if (!row.dateA.isValid() && !row.dateD.isValid()) return false;
    if (start == end) return row.dateA == start || row.dateD == start;
    const QDate& came = row.dateA.isValid() ? row.dateA : row.dateD;
    if (came > end) return false;
    return !row.dateD.isValid() || row.dateD >= start;
}

std::string dateText(const ui::DateFormat& dates, const QDate& date) {
    return dates.text(date, ui::YearDigits::Two).toStdString();
}

// "FFL#:" or "4473#:" and the number, empty when the number is blank.
std::string dispositionNumber(const FalogEntry& row) {
    const std::string number = core::trimBoth(row.ffl4473);
    if (number.empty()) return {};
    return (row.fflType ? "FFL#:" : "4473#:") + number;
}

bool hasDisposition(const FalogEntry& row) {
    return !core::trimBoth(row.nameD).empty();
}

}  // namespace

FalogEntry falogEntryOf(const dbf::WorkArea& falog) {
    FalogEntry e;
    e.recno = falog.recno();
    e.itemNo = core::rawTextOf(falog, "ITEM_NO");
    e.manufact = core::rawTextOf(falog, "MANUFACT");
    e.model = core::rawTextOf(falog, "MODEL");
    e.serial = core::rawTextOf(falog, "SERIAL");
    e.typeActn = core::rawTextOf(falog, "TYPE_ACTN");
    e.calibre = core::rawTextOf(falog, "CALIBRE");
    e.importer = core::rawTextOf(falog, "IMPORTER");
    e.dateA = qdateOf(falog, "DATE_A");
    e.dateD = qdateOf(falog, "DATE_D");
    e.trxnoA = core::rawTextOf(falog, "TRXNO_A");
    e.trxnoD = core::rawTextOf(falog, "TRXNO_D");
    e.nameA = core::rawTextOf(falog, "NAME_A");
    e.fflA = core::rawTextOf(falog, "FFL_A");
    e.nameD = core::rawTextOf(falog, "NAME_D");
    e.ffl4473 = core::rawTextOf(falog, "FFL_4473");
    e.vendNo = static_cast<int>(core::numberOf(falog, "VEND_NO"));
    e.custNo = static_cast<int>(core::numberOf(falog, "CUST_NO"));
    e.fflType = core::logicalOf(falog, "FFL_TYPE");
    return e;
}

bool falogListed(const FalogEntry& row, const FalogRestrictions& r) {
    if (r.dated && r.start.isValid() && !inBook(row, r.start, r.end.isValid() ? r.end : r.start))
        return false;
    if (r.fromRecord > 1 && row.recno < r.fromRecord) return false;
    if (r.toRecord != 0 && r.toRecord != r.lastRecord && row.recno > r.toRecord) return false;
    if (r.customer != 0 && row.vendNo != r.customer && row.custNo != r.customer) return false;
    return matches(row.manufact, r.make) && matches(row.model, r.model) &&
           matches(row.serial, r.serial);
}

FalogParty falogPartyOf(dbf::WorkArea& vendors, int vendNo) {
    const auto found = vendors.seek(dbf::Value::number(vendNo));
    core::check(found.status());
    if (!*found) return {};
    return {core::rawTextOf(vendors, "ADDRESS1"), core::rawTextOf(vendors, "ADDRESS2"),
            core::rawTextOf(vendors, "CITY"), core::rawTextOf(vendors, "STATE_PROV"),
            core::rawTextOf(vendors, "POSTAL_ZIP")};
}

std::vector<std::string> GetVAddrFLL(const FalogEntry& row, const FalogParty& party) {
    const bool sold = hasDisposition(row);
    if (!core::trimBoth(row.fflA).empty()) {
        std::string first = fixed("FFL#:" + core::trimBoth(row.fflA), 30);
        if (sold) first += (row.fflType ? "FFL#:" : "4473#:") + core::trimBoth(row.ffl4473);
        return {first};
    }
    std::vector<std::string> details{fixed(core::trimBoth(party.address1), 30) +
                                     (sold ? dispositionNumber(row) : std::string())};
    if (!core::trimBoth(party.address2).empty())
        details.push_back(fixed(core::trimBoth(party.address2), 30));
    details.push_back(fixed(core::trimBoth(party.city) + " " + core::trimBoth(party.stateProv) +
                                " " + core::trimBoth(party.postalZip),
                            30));
    return details;
}

std::vector<std::string> falogRowLines(const FalogEntry& row, const FalogParty& party,
                                       const ui::DateFormat& dates) {
    const bool sold = hasDisposition(row);
    std::string first = fixed(row.itemNo + " " + core::trimBoth(row.manufact), 30) +
                        fixed(dateText(dates, row.dateA) + " " + row.trxnoA, 30);
    if (sold) first += dateText(dates, row.dateD) + " " + row.trxnoD;
    const std::string recno = std::to_string(row.recno);
    if (first.size() + recno.size() < 88) first.resize(88 - recno.size(), ' ');
    first += recno;

    std::string second =
        "  " + fixed(core::trimBoth(row.calibre) + " " + core::trimBoth(row.typeActn), 28) +
        fixed(row.nameA, 30);
    if (sold) second += fixed(row.nameD, 30);

    const std::vector<std::string> details = GetVAddrFLL(row, party);
    auto detail = [&details](size_t i) { return i < details.size() ? details[i] : std::string(); };
    std::vector<std::string> lines{
        first, second, "  " + fixed("Model:" + core::trimBoth(row.model), 28) + detail(0),
        "  " + fixed("Ser#:" + row.serial, 28) + detail(1)};
    const bool imported = !core::trimBoth(row.importer).empty();
    if (imported || details.size() > 2)
        lines.push_back((imported ? "  Imp: " + fixed(core::trimBoth(row.importer), 29) + " "
                                  : std::string(30, ' ')) +
                        detail(2));
    lines.emplace_back(" ");
    return lines;
}

}  // namespace kelvora::reports
