/*
 * Finds the user a typed password belongs to and moves older USERS data from plain passwords to
 * hashes. The scans take the table through BorrowedUsers, which ties UseFile and EndFile to a
 * scope. When a match was plain, MatchPassword hands over to convertPlainPasswords, which first
 * calls ensureWidePasswordField; that rebuilds the table through copyIntoWiderLayout if the field
 * is too narrow. The rebuild needs USERS exclusively, so a borrow has to end before it starts.
 */
#include "core/users_table.h"

#include <unistd.h>

#include <filesystem>

#include "core/lock_waiting.h"
#include "core/password_hash.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/table_failure.h"
#include "core/users_catalogue.h"
#include "core/workarea_stack.h"
#include "platform/dbf/replace_file.h"
#include "platform/dbf/table.h"

namespace kelvora::core {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPasswordField = "PASSWORD";

// The constructor's UseFile pushes two stack entries and the destructor's EndFile pops them.
// Copying is ruled out because a second destructor would pop entries belonging to another borrow.
// Borrows have to nest: last taken, first released.
struct BorrowedUsers {
    explicit BorrowedUsers(RunState& s) : state(s) {
        UseFile(state, "USERS", std::string_view("USER_NO"));
        area = state.db().selected();
    }
    ~BorrowedUsers() { EndFile(state, "USERS"); }
    BorrowedUsers(const BorrowedUsers&) = delete;
    BorrowedUsers& operator=(const BorrowedUsers&) = delete;
    RunState& state;
    dbf::WorkArea* area = nullptr;
};

int passwordWidth(const std::vector<dbf::ColumnInfo>& columns) {
    const int at = dbf::findColumn(columns, kPasswordField);
    return at < 0 ? 0 : columns[static_cast<size_t>(at)].width;
}

// Reads the layout from the open table, not from usersDefinition, so extra columns and tags this
// table may have are carried into the copy. Only the password column's width changes.
TableDefinition definitionOf(const std::vector<dbf::ColumnInfo>& columns,
                             const std::vector<dbf::TagInfo>& tags) {
    TableDefinition d;
    d.name = "USERS";
    for (const auto& c : columns) {
        const bool widen = dbf::upperAscii(c.name) == kPasswordField;
        d.fields.push_back({c.name, c.type, widen ? kPasswordFieldWidth : c.width, c.decimals});
    }
    for (const auto& t : tags)
        d.tags.push_back({t.name, t.keyText, t.forText,
                          t.unique ? dbf::CdxTagKind::Unique : dbf::CdxTagKind::None,
                          t.descending});
    return d;
}

void renameOver(const fs::path& from, const fs::path& to) {
    check(dbf::moveIntoPlace(from.string(), to.string()));
}

// With USERS held exclusively in `old`: builds the wider copy beside it, then moves it into place.
dbf::Status copyIntoWiderLayout(RunState& state, dbf::WorkArea& old, const std::string& oldPath,
                                TableDefinition& made) {
    dbf::Session& db = state.db();
    made = definitionOf(old.columns(), old.store().tags());
    const fs::path folder = fs::path(oldPath).parent_path();
    // The folder lies beside the table, so files later move only from a subfolder to its parent.
    // The process number keeps two programs on one machine apart; a leftover of the same name is
    // removed first.
    const fs::path work = folder / ("USERS.NEW." + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(work, ec);
    if (!ec) fs::create_directory(work, ec);
    if (ec)
        return {dbf::ErrorCode::IoError, "Cannot create " + work.string() + ": " + ec.message()};
    // The copy goes on every way out, a failed one included (its failure is the one reported).
    struct WorkFolder {
        dbf::Session& db;
        fs::path path;
        ~WorkFolder() {
            if (db.area("USERSNEW")) (void)db.close("USERSNEW");
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{db, work};
    const std::string newPath = (work / "USERS.DBF").string();
    {
        // Closed again before it becomes a work area, because that open asks for exclusive use.
        auto created = dbf::Table::create(newPath, made.fields);
        if (!created) return created.status();
        if (dbf::Status s = created->close(); !s) return s;
    }
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    options.alias = "USERSNEW";
    auto copy = db.open(newPath, options);
    if (!copy) return copy.status();
    auto count = old.recordCount();
    if (!count) return count.status();
    // Rows go over by record number, so record 7 is the seventh row appended. An empty table skips
    // the loop and still gets its tags.
    for (uint32_t r = 1; r <= *count; ++r) {
        if (dbf::Status s = old.goTo(r); !s) return s;
        if (auto added = (*copy)->appendRow(old.row()); !added) return added.status();
    }
    for (const auto& t : made.tags)
        if (dbf::Status s = (*copy)->store().createTag(
                {t.name, t.key, t.forCondition, t.descending, t.kind == dbf::CdxTagKind::Unique});
            !s)
            return s;
    // Both tables are closed before any file moves. The area behind `old` is given up here, so
    // neither the code below nor the caller may use it again.
    if (dbf::Status s = db.close("USERSNEW"); !s) return s;
    if (dbf::Status s = old.close(); !s) return s;
    if (dbf::Status s = db.close(old.number()); !s) return s;
    // Directory order is unspecified, so one pass moves the index alone and a second moves what is
    // left. Names are compared without case: a new USERS.CDX takes the place and spelling of an
    // existing users.cdx, and keeps its own name when there is no match.
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string ext = dbf::upperAscii(entry.path().extension().string());
        // The old table's files keep their names' case; ours replace them (index before record).
        fs::path target = folder / entry.path().filename();
        for (const auto& existing : fs::directory_iterator(folder))
            if (dbf::upperAscii(existing.path().filename().string()) ==
                dbf::upperAscii(entry.path().filename().string()))
                target = existing.path();
        if (ext == ".CDX") renameOver(entry.path(), target);
    }
    for (const auto& entry : fs::directory_iterator(work)) {
        fs::path target = folder / entry.path().filename();
        for (const auto& existing : fs::directory_iterator(folder))
            if (dbf::upperAscii(existing.path().filename().string()) ==
                dbf::upperAscii(entry.path().filename().string()))
                target = existing.path();
        renameOver(entry.path(), target);
    }
    return {};
}

}  // namespace

TableDefinition usersDefinition() {
    return {"USERS",
            {{"USER_NO", 'N', 4, 0},
             {"NAME", 'C', 30, 0},
             {"ACCESS", 'N', 1, 0},
             {"TITLE", 'C', 30, 0},
             {kPasswordField, 'C', kPasswordFieldWidth, 0}},
            {{"USER_NO", "USER_NO", "", dbf::CdxTagKind::None, false}},
            TableHome::DataFolder};
}

void registerUserTables(TableCatalog& catalog) {
    catalog.add(usersDefinition());
}

// Closes USERS if it is open here, opens it exclusively as USERSOLD while the catalogue is held,
// copies it, then reopens it under its former area number. Callers should borrow USERS after this
// call, as convertPlainPasswords does, and not hold a work area across it.
bool ensureWidePasswordField(RunState& state) {
    dbf::Session& db = state.db();
    dbf::WorkArea* open = db.area("USERS");
    if (open && passwordWidth(open->columns()) >= kPasswordFieldWidth) return true;
    auto path = db.findTableFile("USERS");
    if (!path) return false;
    const int selected = db.selectedNumber();
    const int wasOpenIn = open ? open->number() : 0;
    if (open) check(db.close(wasOpenIn));

    bool wide = false;
    dbf::Status held = withCatalogueHeld(state, [&](dbf::WorkArea* rebuild) -> dbf::Status {
        dbf::AreaOpenOptions options;
        options.exclusive = true;
        options.alias = "USERSOLD";
        auto old = db.open(*path, options);
        if (!old) return old.status();  // in use elsewhere: try again another time
        if (passwordWidth((*old)->columns()) >= kPasswordFieldWidth) {  // done meanwhile
            wide = true;
            return db.close("USERSOLD");
        }
        TableDefinition made;
        if (dbf::Status s = copyIntoWiderLayout(state, **old, *path, made); !s) return s;
        // Set before the catalogue row is written, so that a failure of that row can be told apart
        // from a table that stayed narrow.
        wide = true;
        if (!rebuild) return {};
        // The catalogue gets the index file's name as it stands on disk, for example users.cdx;
        // the built name serves only when the search finds nothing.
        const fs::path cdx = fs::path(*path).replace_extension(".CDX");
        std::string indexPath = cdx.string();
        for (const auto& e : fs::directory_iterator(cdx.parent_path()))
            if (dbf::upperAscii(e.path().filename().string()) ==
                dbf::upperAscii(cdx.filename().string()))
                indexPath = e.path().string();
        return writeCatalogueRow(*rebuild, made, indexPath);
    });
    // A missing catalogue still leaves the table widened; a catalogue row not written after the
    // table was widened would have a repair rebuild it narrow: that failure is reported.
    if (wide && !held.ok() && held.code() != dbf::ErrorCode::NotFound) check(held);
    // Not widened because the system refused a file or folder: said by name; the passwords stay
    // as they are (they still match) until it can be done.
    if (!wide && held.code() == dbf::ErrorCode::IoError) {
        const std::string named = tableNamedIn(held.message());
        state.ui().box(cannotBeWritten(named.empty() ? "USERS" : named, held.message()),
                       QStringLiteral("Notice:"));
    }
    if (wasOpenIn) {
        dbf::AreaOpenOptions again;
        again.area = wasOpenIn;
        check(db.open(*path, again).status());
    }
    (void)db.select(selected);
    return wide;
}

// Stops at the first match. The level is tested before the password: with a minimum of 3, user 1
// at level 2 is passed over even if the password is the same, and user 2 at level 4 is returned.
std::optional<MatchedUser> MatchPassword(RunState& state, const QString& typed, int minimumLevel) {
    TypedPassword password(typed);
    // Typing nothing matches nobody, a user with an empty password field included.
    if (password.empty()) return std::nullopt;
    std::optional<MatchedUser> found;
    bool plainMatched = false;
    {
        // The inner scope ends this borrow before convertPlainPasswords runs, which may have to
        // close and rebuild the table.
        BorrowedUsers users(state);
        dbf::WorkArea& area = *users.area;
        check(area.goTop());
        for (; !area.eof(); check(area.skip(1))) {
            if (area.deleted()) continue;
            const int level = static_cast<int>(numberOf(area, "ACCESS"));
            if (level < minimumLevel) continue;
            const std::string stored = fieldOf(area, kPasswordField).bytes();
            if (!passwordMatches(password, stored)) continue;
            found = MatchedUser{static_cast<int>(numberOf(area, "USER_NO")), level};
            plainMatched = !isPasswordHash(stored);
            break;
        }
    }
    if (found && plainMatched) convertPlainPasswords(state);
    return found;
}

bool LogSetup(RunState& state) {
    BorrowedUsers users(state);
    dbf::WorkArea& area = *users.area;
    check(area.goTop());
    for (; !area.eof(); check(area.skip(1)))
        if (!area.deleted() && !textOf(area, kPasswordField).empty()) return true;
    return false;
}

// The values are thrown away; what counts is the status of each read. No row is passed over for
// being deleted, and the borrow's USER_NO order takes the walk through the index as well as the
// records.
void readEveryUser(RunState& state) {
    BorrowedUsers users(state);
    dbf::WorkArea& area = *users.area;
    for (check(area.goTop()); !area.eof(); check(area.skip(1)))
        for (size_t f = 0; f < area.columns().size(); ++f)
            check(area.field(f).status());
}

// Works in two borrows with the widening between them. Deleted rows are not tested for, so their
// plain passwords are converted as well.
int convertPlainPasswords(RunState& state) {
    {
        // Nothing to do is the common case: look before restructuring anything.
        BorrowedUsers users(state);
        dbf::WorkArea& area = *users.area;
        bool anyPlain = false;
        check(area.goTop());
        for (; !area.eof() && !anyPlain; check(area.skip(1))) {
            const std::string stored = textOf(area, kPasswordField);
            anyPlain = !stored.empty() && !isPasswordHash(stored);
        }
        if (!anyPlain) return 0;
    }
    if (!ensureWidePasswordField(state)) return 0;
    int converted = 0;
    BorrowedUsers users(state);
    dbf::WorkArea& area = *users.area;
    check(area.setOrder(""));
    auto count = area.recordCount();
    check(count.status());
    for (uint32_t r = 1; r <= *count; ++r) {
        check(area.goTo(r));
        std::string stored = textOf(area, kPasswordField);
        // This first look is made without a lock, so only rows that still need work are locked.
        if (stored.empty() || isPasswordHash(stored)) continue;
        // Lock, re-read, change, write, release.
        check(lockRowWaiting(state, area, r));
        // Another program may have changed the password before the lock was had; hashing the first
        // reading would bring the old password back.
        stored = textOf(area, kPasswordField);
        if (!stored.empty() && !isPasswordHash(stored)) {
            TypedPassword plain(
                QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size())));
            // A failed hash leaves the row plain and uncounted, and the loop goes on.
            if (auto hash = hashPassword(plain)) {
                check(area.replace(kPasswordField, dbf::Value::character(*hash)));
                ++converted;
            }
        }
        std::fill(stored.begin(), stored.end(), '\0');
        area.unlockRecord(r);
    }
    check(area.flush());
    return converted;
}

// Writes to the current row of the selected area, so the caller selects USERS and its row first.
// An empty entry stores an empty field instead of a hash, but the width test applies to it too. If
// hashing fails, the field is left as it was.
bool storePassword(RunState& state, const QString& typed) {
    dbf::WorkArea* area = state.db().selected();
    if (!area || passwordWidth(area->columns()) < kPasswordFieldWidth) return false;
    TypedPassword password(typed);
    std::string value;
    if (!password.empty()) {
        auto hash = hashPassword(password);
        if (!hash) return false;
        value = *hash;
    }
    store(*area, kPasswordField, dbf::Value::character(value));
    return true;
}

}  // namespace kelvora::core
