#include "reports/cdi.h"

#include <optional>

#include "core/library_tables.h"
#include "core/lock_waiting.h"
#include "core/record_fields.h"
#include "core/table_made_once.h"
#include "core/workarea_stack.h"
#include "platform/dbf/session.h"

namespace kelvora::reports {

namespace {

constexpr const char* kCdi = "CDI";

dbf::DateTime stamp(const QDate& day, const QTime& time) {
    return {static_cast<int32_t>(day.toJulianDay()), time.msecsSinceStartOfDay()};
}

// CDI open under its own alias for one call, closed after; the selected area kept.
class OpenCdi {
  public:
    OpenCdi(core::RunState& rs, const std::string& file) : rs_(rs) {
        const core::SelectionKeeper keep(rs.db());
        dbf::AreaOpenOptions options;
        options.alias = kCdi;
        auto opened = rs.db().open(file, options);
        core::check(opened.status());
        area_ = *opened;
        core::check(area_->setOrder("Stn_date"));
    }
    ~OpenCdi() { (void)rs_.db().close(kCdi); }
    OpenCdi(const OpenCdi&) = delete;
    OpenCdi& operator=(const OpenCdi&) = delete;

    [[nodiscard]] dbf::WorkArea& area() { return *area_; }
    // On the station's row of that day; false (at the end) when there is none.
    bool find(int station, const QDate& day) {
        auto found = area_->seek(dbf::Value::character(stationDayKey(station, day)));
        core::check(found.status());
        return *found;
    }

  private:
    core::RunState& rs_;
    dbf::WorkArea* area_ = nullptr;
};

std::string number2(double n) {
    std::string out;
    dbf::formatStr(dbf::Decimal(static_cast<int64_t>(n)), 2, 0, out);
    // A user numbered past 99 shows whole.
    if (out.find('*') != std::string::npos) out = std::to_string(static_cast<int64_t>(n));
    return out;
}

// "NN NAME", or "Unknown" for a user USERS does not hold.
std::string userText(core::RunState& rs, double userNo) {
    core::Borrow users(rs, "USERS");
    dbf::WorkArea& area = users.area();
    core::check(area.setFilter(""));
    core::check(area.setOrder("USER_NO"));
    auto found = area.seek(dbf::Value::number(userNo));
    core::check(found.status());
    if (!*found) return "Unknown";
    return number2(userNo) + " " + core::textOf(area, "NAME");
}

std::string dateTimeText(const dbf::DateTime& t) {
    const QDateTime at(QDate::fromJulianDay(t.jd), QTime::fromMSecsSinceStartOfDay(t.msec));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

}  // namespace

core::TableDefinition cdiDefinition() {
    return {
        kCdi,
        {{"STATION_NO", 'N', 3, 0},
         {"INIT_DT", 'T', 8, 0},
         {"MOD_DT", 'T', 8, 0},
         {"CASH_AMT", 'N', 10, 2},
         // As wide as USERS.user_no: a user numbered past 99 is stored whole.
         {"INIT_USER", 'N', 4, 0},
         {"MOD_USER", 'N', 4, 0}},
        {{"Stn_date", "STR(STATION_NO,2)+DTOS(TTOD(INIT_DT))", "", dbf::CdxTagKind::None, false}},
        core::TableHome::DataFolder};
}

std::string stationDayKey(int station, const QDate& day) {
    std::string key;
    dbf::formatStr(dbf::Decimal(station), 2, 0, key);
    return key + day.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

dbf::Decimal GetStnData(core::RunState& rs, int station, const QDate& day) {
    const std::string file = core::dataTableFile(rs, kCdi);
    if (file.empty()) return {};
    OpenCdi cdi(rs, file);
    return cdi.find(station, day) ? core::decimalOf(cdi.area(), "CASH_AMT") : dbf::Decimal();
}

std::string CashMod(core::RunState& rs, int station, const QDate& day) {
    const std::string file = core::dataTableFile(rs, kCdi);
    if (file.empty()) return {};
    double initUser = 0, modUser = 0;
    dbf::DateTime initAt, modAt;
    {
        OpenCdi cdi(rs, file);
        if (!cdi.find(station, day)) return {};
        initUser = core::numberOf(cdi.area(), "INIT_USER");
        modUser = core::numberOf(cdi.area(), "MOD_USER");
        initAt = core::fieldOf(cdi.area(), "INIT_DT").dateTime();
        modAt = core::fieldOf(cdi.area(), "MOD_DT").dateTime();
    }
    std::string text = userText(rs, initUser) + " " + dateTimeText(initAt);
    if (modUser != 0) text += "(Mod " + userText(rs, modUser) + " " + dateTimeText(modAt) + ")";
    return text;
}

void storeStartingCash(core::RunState& rs, int station, const QDate& day,
                       const dbf::Decimal& amount) {
    const std::string file = core::tableMadeOnce(rs, cdiDefinition());
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    const double userNo = local && !local->eof() ? core::numberOf(*local, "USER_NO") : 0;
    const QDateTime now = rs.clock().now();
    OpenCdi cdi(rs, file);
    dbf::WorkArea& area = cdi.area();
    core::check(core::lockFileWaiting(rs, area));
    struct Release {
        dbf::WorkArea& area;
        ~Release() { area.unlockAll(); }
    } release{area};
    // Looked up under the lock: a row another station added meanwhile is found.
    if (cdi.find(station, day)) {
        core::check(
            area.replace({{"CASH_AMT", dbf::Value::fromDecimal(amount)},
                          {"MOD_USER", dbf::Value::number(userNo)},
                          {"MOD_DT", dbf::Value::dateTime(stamp(now.date(), now.time()))}}));
    } else {
        core::check(area.appendBlank().status());
        core::check(area.replace({{"STATION_NO", dbf::Value::number(station)},
                                  {"INIT_DT", dbf::Value::dateTime(stamp(day, now.time()))},
                                  {"CASH_AMT", dbf::Value::fromDecimal(amount)},
                                  {"INIT_USER", dbf::Value::number(userNo)}}));
    }
    core::check(area.flush());
}

}  // namespace kelvora::reports
