#include "reports/sysrep.h"

#include <algorithm>
#include <map>

#include "core/gensel.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/workarea_stack.h"

namespace kelvora::reports {

namespace {

constexpr const char* kSysUse = "SysUse";

struct Login {
    int station = 0;
    int userNo = 0;
    std::string timeDate;
};

// The STATLOG rows that name a user, in station order.
std::vector<Login> logins(core::RunState& rs) {
    std::vector<Login> out;
    core::Borrow statlog(rs, "STATLOG");
    dbf::WorkArea& area = statlog.area();
    const auto count = area.store().recordCount();
    core::check(count.status());
    const auto at = [&area](const char* name) {
        return static_cast<size_t>(dbf::findColumn(area.columns(), name));
    };
    const size_t user = at("USER_NO"), station = at("STATION_NO"), time = at("TIME_DATE");
    dbf::Row row;
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(area.store().read(recno, row));
        if (row.deleted) continue;
        const int userNo = static_cast<int>(core::valueNumber(&row.values[user]));
        // Nobody logged in, even when USERS has a user 0.
        if (userNo == 0) continue;
        out.push_back({static_cast<int>(core::valueNumber(&row.values[station])), userNo,
                       core::valueRawText(&row.values[time])});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Login& a, const Login& b) { return a.station < b.station; });
    return out;
}

// The users by number: name and access level.
std::map<int, std::pair<std::string, int>> users(core::RunState& rs) {
    std::map<int, std::pair<std::string, int>> out;
    core::Borrow borrowed(rs, "USERS");
    dbf::WorkArea& area = borrowed.area();
    const auto count = area.store().recordCount();
    core::check(count.status());
    const auto at = [&area](const char* name) {
        return static_cast<size_t>(dbf::findColumn(area.columns(), name));
    };
    const size_t no = at("USER_NO"), name = at("NAME"), access = at("ACCESS");
    dbf::Row row;
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(area.store().readWithoutMemos(recno, row));
        if (row.deleted) continue;
        out.emplace(static_cast<int>(core::valueNumber(&row.values[no])),
                    std::make_pair(core::valueRawText(&row.values[name]),
                                   static_cast<int>(core::valueNumber(&row.values[access]))));
    }
    return out;
}

}  // namespace

void sysrep(core::RunState& rs) {
    core::savedb(rs);
    struct Restore {
        core::RunState& rs;
        ~Restore() {
            (void)rs.db().close(kSysUse);
            core::restoredb(rs);
        }
    } restore{rs};
    const std::vector<Login> rows = logins(rs);
    const auto names = users(rs);
    auto made = rs.db().createCursor(kSysUse, {{"NAME", 'C', 30, 0},
                                               {"STATION_NO", 'N', 3, 0},
                                               {"ACCESS", 'N', 1, 0},
                                               {"TIME_DATE", 'C', 20, 0}});
    core::check(made.status());
    dbf::WorkArea& cursor = **made;
    for (const Login& login : rows) {
        const auto user = names.find(login.userNo);
        if (user == names.end()) continue;  // joined: a user USERS does not hold has no line
        dbf::Row row;
        row.values = {dbf::Value::character(user->second.first), dbf::Value::number(login.station),
                      dbf::Value::number(user->second.second),
                      dbf::Value::character(login.timeDate)};
        core::check(cursor.appendRow(row).status());
    }
    core::check(cursor.goTop());
    (void)core::GenSel(rs, QStringLiteral("READONLY|Current Kelvora System Use|SysUse||name,"
                                          "station_no,access,time_date|User Name,StnNo,Access,"
                                          "Loged in Time/Date"));
}

}  // namespace kelvora::reports
