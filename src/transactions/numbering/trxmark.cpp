#include "transactions/numbering/trxmark.h"

#include <QString>

#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_lock.h"

namespace kelvora::transactions {

namespace {

QString right10(qlonglong number) {
    return QString::number(number).rightJustified(10, QLatin1Char(' '));
}

bool claim(core::RunState& rs) {
    dbf::WorkArea* selected = rs.db().selected();
    if (selected == nullptr || selected->eof()) return false;
    dbf::WorkArea& area = *selected;
    const int station = stationNumber(rs);
    core::HeldRecordLock lock(area, dbf::LockWait::OneTry);
    if (lock.status().code() == dbf::ErrorCode::LockRefused) return false;
    core::check(lock.status());
    const int holder = static_cast<int>(core::numberOf(area, "TRXSTN"));
    if (holder != 0 && holder != station) return false;
    if (holder != station) {
        core::check(area.replace("TRXSTN", dbf::Value::number(station)));
        core::check(area.commit());
    }
    return true;
}

bool release(core::RunState& rs, bool recall, std::string_view aliasname, uint32_t recnum) {
    if (recnum == 0) return true;
    const int station = stationNumber(rs);
    core::Borrow borrowed(rs, aliasname);
    dbf::WorkArea& area = borrowed.area();
    core::check(area.setFilter(""));
    auto count = area.recordCount();
    core::check(count.status());
    int holder = 0;
    if (recnum <= *count) {
        core::check(area.goTo(recnum));
        core::HeldRecordLock lock(rs, area);
        core::check(lock.status());
        holder = static_cast<int>(core::numberOf(area, "TRXSTN"));
        if (holder == station) {
            core::check(area.replace("TRXSTN", dbf::Value::number(0)));
            if (recall && area.deleted()) core::check(area.recall());
            core::check(area.commit());
            return true;
        }
    }
    showTrxmarkError(rs, area.alias(), recnum, station, static_cast<int>(holder));
    return false;
}

}  // namespace

void showTrxmarkError(core::RunState& rs, std::string_view alias, uint32_t recnum, int station,
                      int holder) {
    (void)core::MBox(rs.ui(),
                     QStringLiteral("DBF ") + QString::fromUtf8(alias.data(), alias.size()) +
                         QStringLiteral(" Trxmark ERROR: RecNum") + right10(recnum) +
                         QStringLiteral(" for station") + right10(station) +
                         QStringLiteral(" has station value") + right10(holder),
                     QStringLiteral("Notice!"));
}

int stationNumber(core::RunState& rs) {
    core::Borrow local(rs, "LOCAL");
    return static_cast<int>(core::numberOf(local.area(), "STATION_NO"));
}

bool trxmark(core::RunState& rs, MarkAction brandtype, std::string_view aliasname,
             uint32_t recnum) {
    if (brandtype == MarkAction::Claim) return claim(rs);
    return release(rs, brandtype == MarkAction::ReleaseAndRecall, aliasname, recnum);
}

}  // namespace kelvora::transactions
