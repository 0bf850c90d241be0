/*
 * Keeps named values as text rows in a cursor, each with a one-letter type that tells how to read
 * the text back. SaveVal makes the cursor on first use and overwrites or appends the row of a
 * name, while GetVal finds the row and rebuilds the value. Both reduce the name to the same key
 * and look it up through the same exact seek. UseFile and EndFile bracket each use of the cursor,
 * and a failed table operation is thrown as a ProgramError.
 */
#include "core/named_values.h"

#include "core/run_state.h"
#include "core/workarea_stack.h"
#include "platform/os/program_error.h"
#include "platform/ui/date_format.h"

namespace kelvora::core {

namespace {

constexpr const char* kCursor = "SVALUES";
constexpr int kNameWidth = 10;
constexpr int kValueWidth = 50;

void check(const dbf::Status& status) {
    if (!status.ok()) throw os::ProgramError(QString::fromStdString(status.message()));
}

// The cut comes after trimming, so names alike in their first 10 characters share one row:
// "customername1" and "CustomerName2" both become "CUSTOMERNA".
std::string keyOf(const QString& name) {
    return name.trimmed().toUpper().left(kNameWidth).toStdString();
}

QDate qdateOf(dbf::Date d) {
    if (d.empty()) return {};
    int y = 0, m = 0, day = 0;
    d.toYmd(y, m, day);
    return QDate(y, m, day);
}

dbf::Date dateOf(const QDate& d) {
    return d.isValid() ? dbf::Date::fromYmd(d.year(), d.month(), d.day()) : dbf::Date{};
}

// Gives the text and the type letter that fromText reads back, so the two must change together.
// Dates use the locale's format on both sides.
std::pair<std::string, char> asText(const dbf::Value& value) {
    const ui::DateFormat format = ui::DateFormat::fromLocale();
    switch (value.type()) {
        case dbf::ValueType::Numeric:
            // Every place of an exact amount; a double (no amount) through its shortest text.
            if (auto exact = value.isExact() ? std::optional<dbf::Decimal>(value.decimal())
                                             : dbf::Decimal::fromDouble(value.number()))
                return {exact->text(), 'N'};
            return {QString::number(value.number(), 'f', 10).toStdString(), 'N'};
        case dbf::ValueType::Date:
            return {format.text(qdateOf(value.date())).toStdString(), 'D'};
        case dbf::ValueType::Logical:
            return {value.logical() ? "T" : "F", 'L'};
        case dbf::ValueType::Character: {
            // Trailing blanks are dropped here and again on reading, so "AB  " comes back as "AB";
            // leading blanks stay.
            std::string t = value.bytes();
            while (!t.empty() && t.back() == ' ')
                t.pop_back();
            return {t, 'C'};
        }
        default:
            return {std::string(), 'C'};
    }
}

dbf::Value fromText(std::string text, char type) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    switch (type) {
        case 'N':
            if (auto exact = dbf::Decimal::parse(text)) return dbf::Value::fromDecimal(*exact);
            // Text that Decimal cannot parse is read as a double, which gives 0 when it is no
            // number at all.
            return dbf::Value::number(QString::fromStdString(text).toDouble());
        case 'D': {
            auto d = ui::DateFormat::fromLocale().parse(QString::fromStdString(text));
            return dbf::Value::date(d ? dateOf(*d) : dbf::Date{});
        }
        case 'L':
            return dbf::Value::logical(!text.empty() && text.front() == 'T');
        default:
            return dbf::Value::character(text);
    }
}

// Looks the name up by exact key; the session's non-exact mode is back afterwards.
bool seekName(RunState& state, const std::string& key) {
    // Without exact mode a short key such as "AB" could stop at a row named "ABC". The mode is set
    // back before the result is checked, because check throws on an error.
    state.db().settings().exact = true;
    auto found = state.db().selected()->seek(dbf::Value::character(key));
    state.db().settings().exact = false;
    if (!found) check(found.status());
    return *found;
}

void createCursor(RunState& state) {
    dbf::Session& db = state.db();
    // The selected area is noted first and selected again once the cursor and its order exist.
    const int selected = db.selectedNumber();
    auto made = db.createCursor(
        kCursor,
        {{"SVNAME", 'C', kNameWidth, 0}, {"SVVAL", 'C', kValueWidth, 0}, {"SVTYPE", 'C', 1, 0}});
    if (!made) check(made.status());
    check((*made)->addTemporaryOrder({"SVNAME", "svname", "", false, false}));
    check(db.select(selected));
}

}  // namespace

void SaveVal(RunState& state, const QString& name, const dbf::Value& value) {
    if (!state.db().area(kCursor)) createCursor(state);
    UseFile(state, kCursor, "SVNAME", "SaveVal");
    dbf::WorkArea& area = *state.db().selected();
    const std::string key = keyOf(name);
    auto [text, type] = asText(value);
    // Cut to the field's width before the write: a 60-byte text keeps its first 50 bytes.
    if (text.size() > kValueWidth) text.resize(kValueWidth);
    // Only a new row gets its name written. For a known name just the value and type are replaced,
    // so a name may change type from one save to the next.
    if (!seekName(state, key)) {
        auto added = area.appendBlank();
        if (!added) check(added.status());
        check(area.replace("SVNAME", dbf::Value::character(key)));
    }
    check(area.replace({{"SVVAL", dbf::Value::character(text)},
                        {"SVTYPE", dbf::Value::character(std::string(1, type))}}));
    EndFile(state, kCursor);
}

dbf::Value GetVal(RunState& state, const QString& name) {
    if (!state.db().area(kCursor)) {
        state.ui().box(QStringLiteral("Svalues Cursor not created yet!"),
                       QStringLiteral("GetVal Error:"));
        // Leaves the same non-exact mode that seekName leaves on the other path.
        state.db().settings().exact = false;
        return dbf::Value::logical(true);
    }
    UseFile(state, kCursor, "SVNAME", "GetVal");
    // Stays false when the name is not found, so a caller can't tell that from a stored false by
    // the result alone.
    dbf::Value result = dbf::Value::logical(false);
    if (seekName(state, keyOf(name))) {
        const dbf::WorkArea& area = *state.db().selected();
        auto text = area.field("SVVAL");
        auto type = area.field("SVTYPE");
        if (!text) check(text.status());
        if (!type) check(type.status());
        // An empty type field is read as character, since front() needs at least one byte.
        result = fromText(text->bytes(), type->bytes().empty() ? 'C' : type->bytes().front());
        EndFile(state, kCursor);
    } else {
        EndFile(state, kCursor);
        state.ui().box(name + QStringLiteral(": variable not stored yet in Svalue cursor!"),
                       QStringLiteral("GetVal Error:"));
    }
    return result;
}

}  // namespace kelvora::core
