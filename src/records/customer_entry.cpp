#include "records/customer_entry.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/record_variable_names.h"
#include "core/seek_exact.h"
#include "platform/os/code_page.h"
#include "platform/os/hooks.h"
#include "platform/os/paths.h"
#include "records/customer_files.h"
#include "records/vendor_codes.h"
#include "records/write_lock.h"

namespace kelvora::records {

namespace {

using core::check;
using core::varText;
using dbf::Value;

constexpr std::string_view kBuyType = "Buy";
constexpr std::string_view kRedeemType = "Redeem";
constexpr std::string_view kDelinquentType = "Delinq";

// The customer's activity as record variables; only activityOf reads them.
constexpr std::string_view kActive = "active";
constexpr std::string_view kRedeemed = "redeemed";
constexpr std::string_view kDelinquent = "delinquent";
constexpr std::string_view kBuyOnly = "buy_only";
constexpr std::string_view kLastTtype = "last_ttype";
constexpr std::string_view kLastDate = "last_date";

// The hook runner of this workstation: the program folder only, never the shared data folder.
os::HookRunner hooks(const core::RunState& rs) {
    const QString program = QString::fromStdString(rs.localpath);
    const QString data = QString::fromStdString(rs.datapath);
    // canonicalPath() resolves links and "..", so two spellings of one folder count as the same;
    // the data folder is then passed as an empty string.
    const bool separate = QDir(program).canonicalPath() != QDir(data).canonicalPath();
    return os::HookRunner(program, separate ? data : QString());
}

// Going through QVariant accepts a JSON string or number alike, so 45202 and "45202" give the same
// bytes. A missing key gives empty text.
std::string bytesOf(const QJsonObject& o, const char* key) {
    return os::encodeText(o.value(QLatin1String(key)).toVariant().toString().trimmed());
}
// Missing or non-numeric values give 0.
int numberOf(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toVariant().toInt();
}

// Visits each undeleted row of one customer: seeks the first, then skips in vend_no order until
// the number changes. Equal keys lie together only in that order, so visit must not change the
// order or move the area. The area is left on the row after the last match, or at the end.
void walkKey(dbf::SessionSettings& settings, dbf::WorkArea& area, int number,
             const std::function<void(const dbf::WorkArea&)>& visit) {
    check(area.setOrder("vend_no"));
    if (!core::seekExact(settings, area, Value::number(number), true)) return;
    for (; !area.eof(); check(area.skip(1))) {
        if (core::numberOf(area, "VEND_NO") != number) break;
        if (!area.deleted()) visit(area);
    }
}

}  // namespace

std::optional<CityState> cityStateOf(core::RunState& rs, const std::string& postal) {
    const std::string code = core::trimBoth(postal);
    if (code.empty()) return std::nullopt;
    core::Borrow borrowed(rs, "VENDORS");
    dbf::WorkArea& vendors = borrowed.area();
    check(vendors.setOrder("postal_zip"));
    if (!core::seekExact(rs.db().settings(), vendors, Value::character(code), false))
        return std::nullopt;
    for (; !vendors.eof(); check(vendors.skip(1))) {
        const std::string rowCode = core::textOf(vendors, "POSTAL_ZIP");
        if (rowCode.compare(0, code.size(), code) != 0) break;
        if (vendors.deleted()) continue;
        CityState found{core::textOf(vendors, "CITY"), core::textOf(vendors, "STATE_PROV")};
        if (!found.city.empty() && !found.state.empty()) return found;
    }
    return std::nullopt;
}

// The eighteenth birthday itself no longer counts as under eighteen. Someone born on 29 February
// 2008 turns eighteen on 1 March 2026, as 2026 has no such day. An invalid birth date gives false,
// so a caller that needs a date must check for it separately.
bool underEighteen(const QDate& birth, const QDate& today) {
    if (!birth.isValid()) return false;
    QDate eighteenth(birth.year() + 18, birth.month(), birth.day());
    if (!eighteenth.isValid()) eighteenth = QDate(birth.year() + 18, 3, 1);  // 29 February
    return eighteenth > today;
}

// Feet are the whole part and inches the two decimals: 5.11 becomes 511 hundredths, then 5 feet 11
// inches. It is not a decimal fraction of a foot.
Height splitHeight(const dbf::Decimal& height) {
    const int64_t hundredths = (height.rounded(2) * dbf::Decimal(100)).toInteger().value_or(0);
    return {static_cast<int>(hundredths / 100), static_cast<int>(hundredths % 100)};
}

// The inverse of splitHeight(): 5 feet 6 inches gives 5.06, not 5.6, which would read back as 60
// inches.
dbf::Decimal joinHeight(int feet, int inches) {
    return dbf::Decimal(feet) + dbf::Decimal(inches).dividedBy(dbf::Decimal(100), 2);
}

// A code without a text shows the fallback entry, which numberCodeOf() then reads back as 8 rather
// than as the original code.
QString hairEntryOf(int code) {
    const auto text = hairColourText(code);
    return QString::fromLatin1(text ? *text : std::string_view("8 - Unknown"));
}
QString eyeEntryOf(int code) {
    const auto text = eyeColourText(code);
    return QString::fromLatin1(text ? *text : std::string_view("6 - Other"));
}
QString raceEntryOf(char code) {
    const auto text = raceText(code);
    return text ? QString::fromLatin1(*text) : QString();
}
// Reads the leading digit only: "8 - Unknown" gives 8, and an entry that is empty or starts with
// anything else gives 0.
int numberCodeOf(const QString& entry) {
    const QString t = entry.trimmed();
    return !t.isEmpty() && t[0].isDigit() ? t[0].digitValue() : 0;
}
// The entry must equal a choice's text exactly, as nothing is trimmed here; anything else, the
// empty entry included, gives a blank.
char raceCodeOf(const QString& entry) {
    for (const LetterChoice& c : raceChoices())
        if (entry == QLatin1String(c.text)) return c.code;
    return ' ';
}

QString idTip(core::RunState& rs, int which) {
    const QString name = QStringLiteral("ID%1tip.txt").arg(which);
    // The data folder's file wins over the local one. A file that is found but cannot be opened
    // lets the next folder try, and at most 200 bytes are read.
    for (const std::string& folder : {rs.datapath, rs.localpath}) {
        if (folder.empty()) continue;
        if (auto path = os::findFileCI(QString::fromStdString(folder), name)) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly)) return os::decodeText(file.read(200).toStdString());
        }
    }
    return {};
}

bool hookPresent(core::RunState& rs, const QString& name) {
    return hooks(rs).exists(name);
}

std::optional<QJsonObject> runDLscan(core::RunState& rs, const QString& scan) {
    const os::HookResult result =
        hooks(rs).run(QStringLiteral("DLscan"), QJsonObject{{QStringLiteral("scan"), scan}});
    if (!result.succeeded()) return std::nullopt;
    return result.outputs;
}

ScannedCodes applyScan(core::RunState& rs, const QJsonObject& o) {
    dbf::Record& vars = rs.vars;
    const auto text = [&](std::string_view name, const char* key) {
        vars.set(name, Value::character(bytesOf(o, key)));
    };
    namespace var = core::var;
    text(var::kFname, "fname");
    text(var::kLname, "lname");
    text(var::kMi, "mi");
    text(var::kAddress1, "address1");
    text(var::kAddress2, "address2");
    text(var::kPostalZip, "zip");
    text(var::kStateProv, "state");
    text(var::kCity, "city");
    text(var::kSex, "sex");
    vars.set(core::var::kId1,
             Value::character("DL " + bytesOf(o, "dlnumber") + " " + bytesOf(o, "dlexpire")));
    const QDate dob = QDate::fromString(o.value(u"dob").toString(), Qt::ISODate);
    vars.set(core::var::kDob,
             Value::date(dob.isValid() ? dbf::Date::fromYmd(dob.year(), dob.month(), dob.day())
                                       : dbf::Date{}));
    vars.set(core::var::kHeight,
             Value::fromDecimal(joinHeight(numberOf(o, "heightft"), numberOf(o, "heightin"))));
    vars.set(core::var::kWeight, Value::number(numberOf(o, "weight")));
    const ScannedCodes codes{numberOf(o, "hair"), numberOf(o, "eye")};
    vars.set(core::var::kHairClr,
             Value::number(codes.hair >= 0 && codes.hair <= 9 ? codes.hair : 0));
    vars.set(core::var::kEyeClr, Value::number(codes.eye >= 0 && codes.eye <= 9 ? codes.eye : 0));
    return codes;
}

bool runFingerprint(core::RunState& rs) {
    const os::HookResult result =
        hooks(rs).run(QStringLiteral("fingerprint"),
                      QJsonObject{{QStringLiteral("path"), tempFingerprintPath()}});
    if (!result.resultTrue()) return false;
    // A finger code that fails the test below leaves rs.trx.cfpno as it was, and the run still
    // counts as successful.
    const QString finger = result.outputs.value(u"cfpno").toString();
    // The finger code goes into a file name: two letters or digits only.
    if (finger.size() == 2 && finger[0].isLetterOrNumber() && finger[1].isLetterOrNumber() &&
        finger[0].unicode() < 128 && finger[1].unicode() < 128)
        rs.trx.cfpno = finger.toStdString();
    return true;
}

// The fields an edit may write. VEND_NO and the activity counts are absent, so saving a form
// cannot change the customer's number or overwrite what recount() stored.
const std::vector<std::string>& editedFields() {
    static const std::vector<std::string> kFields = {
        "LNAME",  "FNAME",      "MI",         "COMPANY",   "ADDRESS1",  "ADDRESS2",
        "CITY",   "STATE_PROV", "POSTAL_ZIP", "PHONE_NO1", "PHONE_NO2", "ID1",
        "ID2",    "DOB",        "B_PLACE",    "SEX",       "RACE",      "HEIGHT",
        "WEIGHT", "HAIR_CLR",   "EYE_CLR",    "MARKS",     "FFL",       "VEND_NOTES"};
    return kFields;
}

int saveNewCustomer(core::RunState& rs, bool belowHundred, const DuplicateWarning& dupVend) {
    const int number = NewCustRec(rs, belowHundred ? 2 : 0, dupVend);
    rs.vars.set(core::var::kVendNo, Value::number(number));
    if (number != 0) storeCustomerFiles(rs, number);
    return number;
}

void saveEditedCustomer(core::RunState& rs, uint32_t recno) {
    core::Borrow borrowed(rs, "VENDORS");
    dbf::WorkArea& vendors = borrowed.area();
    check(vendors.setFilter(""));
    check(vendors.goTo(recno));
    WriteLock lock(rs, vendors, recno);
    check(lock.status());
    std::vector<std::string> present;
    for (const std::string& f : editedFields())
        if (rs.vars.has(f)) present.push_back(f);
    check(dbf::gather(vendors, rs.vars, present));
    check(vendors.commit());
    check(vendors.flush());
    const int number = static_cast<int>(core::numberOf(vendors, "VEND_NO"));
    rs.vars.set(core::var::kVendNo, Value::number(number));
    // the lock is released here, after the row is on disk
}

void storeCustomerFiles(core::RunState& rs, int number) {
    const QString folder = photoFolder(rs);
    if (folder.isEmpty() || number < 1) return;
    // Each new file replaces the old one only once it is whole; a failure is told and the
    // hand-off file stays.
    dbf::Status s;
    if (core::photoExists(tempPhotoPath()))
        s = core::movePhoto(tempPhotoPath(), os::joinPath(folder, customerPhotoName(number)));
    if (s && core::photoExists(tempFingerprintPath())) {
        const QString print = os::joinPath(folder, fingerprintName(number, rs.trx.cfpno));
        s = core::movePhoto(tempFingerprintPath(), print);
        // The prints of the customer's other fingers go once the new one is in place.
        if (s) s = eraseFingerprints(folder, number, print);
        if (s) {
            rs.trx.cfpno = "00";
            (void)core::erasePhoto(tempFingerprintView());
        }
    }
    if (!s) (void)core::MBox(rs.ui(), core::photoFailureText(s), QStringLiteral("Notice"));
}

ActivityCounts recount(core::RunState& rs, int number) {
    ActivityCounts counts;
    core::ExactLookup lookup(rs.db().settings());
    {
        core::Borrow history(rs, "HISTORY");
        check(history.area().setFilter(""));
        walkKey(rs.db().settings(), history.area(), number, [&](const dbf::WorkArea& row) {
            const std::string type = core::textOf(row, "TRX_TYPE");
            if (type.find(kBuyType) != std::string::npos) ++counts.buyOnly;
            if (type.find(kRedeemType) != std::string::npos) ++counts.redeemed;
            if (type.find(kDelinquentType) != std::string::npos) ++counts.delinquent;
        });
    }
    {
        core::Borrow pawns(rs, "PAWN");
        check(pawns.area().setFilter(""));
        walkKey(rs.db().settings(), pawns.area(), number,
                [&](const dbf::WorkArea&) { ++counts.active; });
    }
    const auto capped = [](int n) { return Value::number(std::min(n, 9999)); };
    core::Borrow borrowed(rs, "VENDORS");
    dbf::WorkArea& vendors = borrowed.area();
    check(vendors.setFilter(""));
    check(vendors.setOrder("vend_no"));
    if (core::seekExact(rs.db().settings(), vendors, Value::number(number), true)) {
        WriteLock lock(rs, vendors, vendors.recno());
        check(lock.status());
        check(vendors.replace({{"ACTIVE", capped(counts.active)},
                               {"REDEEMED", capped(counts.redeemed)},
                               {"DELINQUENT", capped(counts.delinquent)},
                               {"BUY_ONLY", capped(counts.buyOnly)}}));
        check(vendors.commit());
        check(vendors.flush());
    }
    return counts;
}

CustomerActivity activityOf(const dbf::Record& vars) {
    const auto count = [&](std::string_view name) {
        return static_cast<int>(core::varNumber(vars, name));
    };
    CustomerActivity a;
    a.counts = {count(kActive), count(kRedeemed), count(kDelinquent), count(kBuyOnly)};
    a.lastType = varText(vars, kLastTtype);
    const Value* last = vars.find(kLastDate);
    if (last && last->type() == dbf::ValueType::Date) a.lastDate = last->date();
    return a;
}

std::string duplicateLine(const std::string& lname, const std::string& fname,
                          const std::string& address1, const std::string& city,
                          const std::string& phone, const std::string& id1) {
    using core::trimBoth;
    return " " + trimBoth(lname) + ", " + trimBoth(fname) + " - " + trimBoth(address1) + ", " +
           trimBoth(city) + " - " + trimBoth(phone) + " - " + trimBoth(id1);
}

std::string duplicateLineOf(const dbf::Record& v) {
    return duplicateLine(varText(v, core::var::kLname), varText(v, core::var::kFname),
                         varText(v, core::var::kAddress1), varText(v, core::var::kCity),
                         varText(v, core::var::kPhoneNo1), varText(v, core::var::kId1));
}

std::string duplicateLineOf(const dbf::WorkArea& a) {
    return duplicateLine(core::textOf(a, "LNAME"), core::textOf(a, "FNAME"),
                         core::textOf(a, "ADDRESS1"), core::textOf(a, "CITY"),
                         core::textOf(a, "PHONE_NO1"), core::textOf(a, "ID1"));
}

}  // namespace kelvora::records
