#include "transactions/posting/trx_bak.h"

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"

namespace kelvora::transactions {

namespace {

std::string trxBakPath(const core::RunState& rs) {
    return rs.localpath + std::string(kTrxBakAlias);
}

dbf::Status createEmpty(const std::string& path) {
    std::vector<dbf::FieldSpec> fields;
    for (const auto& c : core::trxColumns())
        fields.push_back({c.name, c.type, c.width, c.decimals});
    auto made = dbf::Table::create(path, fields);
    if (!made) return made.status();
    return made->close();
}

}  // namespace

dbf::Status copyTrxLines(core::RunState& rs, const std::string& path, bool toDisk) {
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) return {dbf::ErrorCode::NotFound, "TRX is not open"};
    core::SelectionKeeper keep(rs.db());
    const uint32_t at = trx->recno();
    if (dbf::WorkArea* open = rs.db().areaOfTable(path + ".DBF"))
        if (dbf::Status closed = rs.db().close(open->number()); !closed) return closed;
    const QString whole = QString::fromStdString(path);
    if (os::fileExistsCI(whole.section(QLatin1Char('/'), 0, -2),
                         whole.section(QLatin1Char('/'), -1) + QStringLiteral(".DBF"))) {
        if (dbf::Status gone = dbf::Table::remove(path); !gone) return gone;
    }
    if (dbf::Status made = createEmpty(path); !made) return made;
    auto opened = rs.db().open(path, {.alias = "TRXCOPY", .exclusive = true});
    if (!opened) return opened.status();
    dbf::WorkArea& copy = **opened;
    dbf::Status result;
    auto count = trx->recordCount();
    if (!count) result = count.status();
    for (uint32_t recno = 1; result && recno <= *count; ++recno) {
        result = trx->goTo(recno);
        if (result && !trx->deleted()) result = dbf::appendCopyOf(copy, *trx).status();
    }
    if (result && toDisk) result = copy.flush();
    dbf::Status closed = rs.db().close(copy.number());
    if (at != 0) (void)trx->goTo(at);
    return result ? closed : result;
}

void writeTrxBak(core::RunState& rs) {
    core::check(copyTrxLines(rs, trxBakPath(rs), false));
}

TrxBakOpen::TrxBakOpen(core::RunState& rs) : rs_(rs) {
    core::SelectionKeeper keep(rs_.db());
    if (rs_.db().area(kTrxBakAlias)) return;
    const std::string path = trxBakPath(rs_);
    if (!os::fileExistsCI(QString::fromStdString(rs_.localpath), QStringLiteral("TrxBak.DBF")))
        core::check(createEmpty(path));
    core::check(rs_.db().open(path, {.alias = std::string(kTrxBakAlias)}).status());
    opened_ = true;
}

TrxBakOpen::~TrxBakOpen() {
    if (opened_) (void)rs_.db().close(kTrxBakAlias);
}

}  // namespace kelvora::transactions
