#include "transactions/goods_in/transfer_in.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/category_chooser.h"
#include "config/category_desc.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/table_definition.h"
#include "platform/dbf/table.h"
#include "platform/ui/ui.h"
#include "transactions/goods_in/goods_in_prices.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;
using dbf::Value;

constexpr const char* kMoneyFields[] = {"COST_EA", "COST",       "PRICE_EA", "PRICE", "RETAIL_EA",
                                        "RETAIL",  "MINIMUM_EA", "MINIMUM",  "AMOUNT"};
constexpr const char* kTaken[] = {"CATEGORY",   "DESC0",    "QTY",    "UNIT",      "COST_EA",
                                  "COST",       "PRICE_EA", "PRICE",  "RETAIL_EA", "RETAIL",
                                  "MINIMUM_EA", "MINIMUM",  "AMOUNT", "MEMO"};

uint32_t le32(const QByteArray& b, int at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t le16(const QByteArray& b, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

QString canonicalFolder(const std::string& folder) {
    return QFileInfo(QString::fromStdString(folder)).canonicalFilePath();
}

// One of the shop's or the workstation's own tables: a catalogued table, LOCAL or TrxBak in the
// data or the program folder (names in any letter case), or any table this station has open.
bool ownTable(core::RunState& rs, const QString& path) {
    const QFileInfo file(path);
    const QString target = file.canonicalFilePath();
    if (target.isEmpty()) return false;
    const QString folder = file.canonicalPath();
    const QString name = file.completeBaseName().toUpper();
    QStringList names = {QStringLiteral("LOCAL"), QStringLiteral("TRXBAK")};
    if (rs.catalog != nullptr)
        for (const auto& def : rs.catalog->all())
            names << QString::fromStdString(def.name).toUpper();
    for (const std::string& own : {rs.datapath, rs.localpath})
        if (!own.empty() && canonicalFolder(own) == folder && names.contains(name)) return true;
    for (const dbf::AreaInfo& info : rs.db().openAreas())
        if (!info.path.empty() &&
            QFileInfo(QString::fromStdString(info.path)).canonicalFilePath() == target)
            return true;
    return false;
}

// Header, record length and row count against the file's size.
bool headerFits(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(32);
    if (head.size() < 32) return false;
    const uint32_t rows = le32(head, 4);
    const uint16_t headerLength = le16(head, 8);
    const uint16_t recordLength = le16(head, 10);
    if (headerLength < 33 || recordLength < 1) return false;
    return size >= static_cast<qint64>(headerLength) + static_cast<qint64>(rows) * recordLength;
}

bool layoutFits(const dbf::WorkArea& area) {
    const std::vector<dbf::ColumnInfo> layout = core::trxColumns();
    const auto& columns = area.columns();
    if (columns.size() != layout.size()) return false;
    for (size_t i = 0; i < layout.size(); ++i)
        if (dbf::upperAscii(columns[i].name) != layout[i].name || columns[i].type != layout[i].type)
            return false;
    return true;
}

// Every row read whole (memos included), with its quantity and amounts checked.
std::optional<std::string> rowsRefusal(dbf::WorkArea& area) {
    auto count = area.recordCount();
    if (!count.ok() || *count == 0) return "no row";
    for (uint32_t r = 1; r <= *count; ++r) {
        if (!area.goTo(r).ok()) return "row unreadable";
        auto memo = area.field("MEMO");
        if (!memo.ok()) return "memo unreadable";
        auto qty = area.field("QTY");
        if (!qty.ok() || qty->type() != dbf::ValueType::Numeric) return "quantity";
        try {
            const auto whole = wholeQuantity(qty->decimal());
            if (!whole || *whole < 1) return "quantity";
        } catch (const dbf::DecimalError&) {
            return "quantity";
        }
        try {
            for (const char* name : kMoneyFields) {
                auto v = area.field(name);
                if (!v.ok() || v->type() != dbf::ValueType::Numeric || !moneyFits(v->decimal()))
                    return std::string("amount ") + name;
            }
        } catch (const dbf::DecimalError&) {
            return "amount";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> transferFileRefusal(core::RunState& rs, const QString& path) {
    if (!QFileInfo(path).isFile()) return "no file";
    if (ownTable(rs, path)) return "own table";
    if (!headerFits(path)) return "header";
    dbf::Session probe;
    auto area = probe.open(path.toStdString(), {.alias = "PROBE"});
    if (!area.ok()) return "cannot open";
    (*area)->setReadOnly(true);
    std::optional<std::string> why;
    if (!layoutFits(**area))
        why = "layout";
    else
        why = rowsRefusal(**area);
    (void)probe.closeAll();
    return why;
}

bool TransferIn::choose(core::RunState& rs) {
    rs.ui().transient(QStringLiteral("Please select the .DBF file with store transfer-in data."));
    ui::FileDialogSpec spec;
    spec.title = QStringLiteral("Transfer DBF file name:");
    spec.filters = {QStringLiteral("*.dbf"), QStringLiteral("*.DBF")};
    spec.fileLabel = QStringLiteral("Transfer DBF file name:");
    const auto chosen = rs.ui().openFile(spec);
    if (!chosen || chosen->isEmpty()) return false;
    return open(rs, *chosen);
}

bool TransferIn::open(core::RunState& rs, const QString& path) {
    if (transferFileRefusal(rs, path)) {
        core::MBox(rs.ui(), QStringLiteral("Invalid transfer-in file selection!"),
                   QStringLiteral("Notice."));
        return false;
    }
    core::SelectionKeeper keep(rs.db());
    auto area = rs.db().open(path.toStdString(), {.alias = kTransferAlias});
    if (!area.ok()) {
        core::MBox(rs.ui(), QStringLiteral("Invalid transfer-in file selection!"),
                   QStringLiteral("Notice."));
        return false;
    }
    (*area)->setReadOnly(true);
    core::check((*area)->setOrder(""));
    core::check((*area)->goTop());
    open_ = true;
    atEnd_ = (*area)->eof();
    return true;
}

bool TransferIn::atEnd(core::RunState& rs) const {
    const dbf::WorkArea* area = rs.db().area(kTransferAlias);
    return !open_ || area == nullptr || area->eof();
}

void TransferIn::takeRow(core::RunState& rs,
                         const std::function<std::string(core::RunState&)>& chooseCategory) {
    dbf::WorkArea* area = rs.db().area(kTransferAlias);
    if (area == nullptr || area->eof()) return;
    for (const char* name : kTaken)
        rs.vars.set(name, core::fieldOf(*area, name));
    // Today instead of the file's dates: the file itself is never written.
    const Value today =
        Value::date(dbf::Date{static_cast<int32_t>(rs.clock().now().date().toJulianDay())});
    rs.vars.set(core::var::kADate, today);
    rs.vars.set(core::var::kDate, today);
    const std::string category = core::fieldOf(*area, "CATEGORY").bytes();
    const std::string desc = core::trimBoth(core::fieldOf(*area, "DESC0").bytes());
    const std::string here = config::des0(rs, category);
    if (desc.empty() || here.rfind(desc, 0) != 0 || here == config::kCategoryNotFound) {
        core::MBox(rs.ui(),
                   QStringLiteral("The category internal code for '") + QString::fromLatin1(desc) +
                       QStringLiteral("' is different from the other store.\rPlease select the "
                                      "corresponding category in this store for the item"),
                   QStringLiteral("Notice"));
        rs.ui().lasting(QStringLiteral("Select category for '") + QString::fromLatin1(desc) +
                        QStringLiteral("'"));
        std::string chosen;
        while (core::trimRight(chosen).empty() ||
               chosen.find_first_not_of('\0') == std::string::npos)
            chosen = chooseCategory ? chooseCategory(rs) : config::category(rs, false);
        rs.ui().lasting(QString());
        rs.vars.set(core::var::kCategory, Value::character(chosen));
        rs.vars.set(core::var::kDesc0, Value::character(config::des0(rs, chosen)));
    }
    core::check(area->skip(1));
    atEnd_ = area->eof();
}

void TransferIn::close(core::RunState& rs) {
    if (rs.db().area(kTransferAlias) != nullptr) (void)rs.db().close(kTransferAlias);
    open_ = false;
    atEnd_ = true;
}

}  // namespace kelvora::transactions
