/*
 * Keeps a fixed row of numbered work areas and finds, opens, selects and closes them. Opening a
 * table follows a set order: find the file, claim an area, which may close the one already there,
 * open the store, then place the new area and select it. Area numbers start at 1 and slots at 0,
 * so lookups subtract one. The areas and stores made here work with the session's settings and
 * compiler, so they depend on the session staying alive.
 */
#include "platform/dbf/session.h"

#include <filesystem>

#include "platform/dbf/cursor_store.h"
#include "platform/dbf/session_open.h"
#include "platform/dbf/table.h"

namespace kelvora::dbf {

namespace fs = std::filesystem;

namespace {

// The compiler every store and area of the session keeps a pointer to: it stays put while the
// implementation behind it is replaced, so no pointer ever dangles.
class StableCompiler final : public ExpressionCompiler {
  public:
    // compile and compileJoined call this without a check, so it must not be null once the session
    // is in use.
    std::unique_ptr<ExpressionCompiler> impl;
    [[nodiscard]] Result<std::unique_ptr<RowExpression>> compile(
        std::string_view text, const std::vector<ColumnInfo>& columns,
        std::string_view ownAlias) const override {
        return impl->compile(text, columns, ownAlias);
    }
    [[nodiscard]] Result<std::unique_ptr<RowExpression>> compileJoined(
        std::string_view text, const std::vector<AliasColumns>& sources) const override {
        return impl->compileJoined(text, sources);
    }
};

}  // namespace

Session::Session(std::vector<std::string> folders) {
    setFolders(std::move(folders));
    // area() checks a number against kMaxAreas and not against the vector's size, so all slots
    // must exist from here on. Closing an area empties its slot and never removes it.
    areas_.resize(kMaxAreas);
    auto stable = std::make_unique<StableCompiler>();
    // The session is still being built here: settings_ gets its compiler and area lookup only in
    // the lines that follow.
    stable->impl = makeDefaultCompiler(*this);
    compiler_ = std::move(stable);
    settings_.compiler = compiler_.get();
    // The lambda holds this session's address, so the session must stay where it is while
    // settings_ is in use.
    settings_.areaByNumber = [this](int number) { return area(number); };
}

Session::~Session() {
    // Closing in the destructor cannot report; callers that care call closeAll() first.
    (void)closeAll();
}

// The order of the folders matters: findTableFile tries them in turn, and createTable puts a bare
// name in the first one.
void Session::setFolders(std::vector<std::string> folders) {
    for (auto& f : folders)
        for (char& c : f)
            if (c == '\\') c = '/';
    folders_ = std::move(folders);
}

void Session::setVariableResolver(VariableResolver resolver) {
    resolver_ = std::move(resolver);
}

void Session::setCompiler(std::unique_ptr<ExpressionCompiler> compiler) {
    // Texts compiled before keep working: compiled expressions do not refer to their compiler.
    static_cast<StableCompiler&>(*compiler_).impl = std::move(compiler);
}

WorkArea* Session::area(int number) noexcept {
    // A number out of range and an empty slot both give nullptr, so callers need a single test.
    if (number < 1 || number > kMaxAreas) return nullptr;
    return areas_[static_cast<size_t>(number - 1)].get();
}

// At most one area can match, because claimArea refuses an alias that another area holds.
WorkArea* Session::area(std::string_view alias) noexcept {
    for (auto& a : areas_)
        if (a && sameName(a->alias(), alias)) return a.get();
    return nullptr;
}

WorkArea* Session::areaOfTable(std::string_view nameOrPath) noexcept {
    auto file = findTableFile(nameOrPath);
    if (!file) return nullptr;
    for (auto& a : areas_) {
        if (!a || a->isCursor()) continue;
        std::error_code ec;
        // Compares the files themselves, so two spellings of a path or a link to the table count
        // as the same. If the check fails, the area counts as no match and the search goes on.
        if (fs::equivalent(fs::path(*file), fs::path(a->store().path()), ec)) return a.get();
    }
    return nullptr;
}

Status Session::select(int number) {
    if (number == 0) {
        selectFree();
        return {};
    }
    if (number < 1 || number > kMaxAreas)
        return {ErrorCode::InvalidArgument, "no work area " + std::to_string(number)};
    // An area with nothing open in it can be selected too; only the range is checked.
    selected_ = number;
    return {};
}

Status Session::select(std::string_view alias) {
    WorkArea* a = area(alias);
    if (!a) return {ErrorCode::NotFound, "alias " + std::string(alias) + " is not found"};
    selected_ = a->number();
    return {};
}

int Session::freeArea() const noexcept {
    for (int i = 0; i < kMaxAreas; ++i)
        if (!areas_[static_cast<size_t>(i)]) return i + 1;
    // Area numbers start at 1, which leaves 0 to mean that none is free.
    return 0;
}

int Session::selectFree() noexcept {
    const int n = freeArea();
    if (n > 0) selected_ = n;
    return n;
}

std::vector<AreaInfo> Session::openAreas() const {
    std::vector<AreaInfo> out;
    for (const auto& a : areas_) {
        if (!a) continue;
        out.push_back(AreaInfo{a->number(), a->alias(), a->isCursor(), a->store().path(),
                               a->recno(), a->eof(), a->bof(), a->orderName(), a->filterText()});
    }
    return out;
}

// Picks a number but reserves nothing: the slot stays empty until place() fills it, so callers
// must go on to place() before another claim.
Result<int> Session::claimArea(const std::string& alias, int wanted) {
    if (alias.empty() || alias.size() > 254)
        return Result<int>(ErrorCode::InvalidArgument, "an alias needs 1 to 254 characters");
    // The alias may already belong to the wanted area, since that one is about to be closed. With
    // CUST open in area 3, claiming CUST for area 3 passes, while 0 or 4 gives AlreadyExists.
    if (WorkArea* other = area(alias); other && other->number() != wanted)
        return Result<int>(ErrorCode::AlreadyExists, "alias " + alias + " is already in use");
    if (wanted != 0) {
        if (wanted < 1 || wanted > kMaxAreas)
            return Result<int>(ErrorCode::InvalidArgument,
                               "no work area " + std::to_string(wanted));
        // If closing reports an error the claim fails, yet the old area is gone by then, because
        // close() empties the slot either way.
        if (area(wanted))
            if (Status s = close(wanted); !s) return s;
        return wanted;
    }
    const int n = freeArea();
    if (n == 0) return Result<int>(ErrorCode::InvalidArgument, "no free work area");
    return n;
}

WorkArea* Session::place(int number, std::unique_ptr<WorkArea> area) {
    areas_[static_cast<size_t>(number - 1)] = std::move(area);
    selected_ = number;
    // The session keeps ownership; the pointer is good until this area is closed.
    return areas_[static_cast<size_t>(number - 1)].get();
}

Result<std::string> Session::findTableFile(std::string_view nameOrPath) const {
    std::string name(nameOrPath);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(0, 1);
    for (char& c : name)
        if (c == '\\') c = '/';  // paths written the Windows way
    if (name.empty()) return Result<std::string>(ErrorCode::InvalidArgument, "no table name");
    fs::path given(name);
    // The ending is added and never replaces another: "cust" becomes cust.DBF and "cust.v2"
    // becomes cust.v2.DBF, while "cust.dbf" stays as given.
    if (!sameName(given.extension().string(), ".dbf")) given += ".DBF";
    std::vector<fs::path> candidates;
    // A name with a folder part is looked up only there, and folders_ is not searched.
    if (given.has_parent_path()) {
        candidates.push_back(given);
    } else {
        for (const auto& folder : folders_)
            candidates.push_back(fs::path(folder) / given);
        if (folders_.empty()) candidates.push_back(given);
    }
    for (const auto& candidate : candidates) {
        std::error_code ec;
        // An exact match wins without listing the folder.
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
        // The folder may hold the file in another letter case (a data folder from another system).
        const fs::path dir = candidate.has_parent_path() ? candidate.parent_path() : fs::path(".");
        // A folder that cannot be listed ends only its own scan, and the next candidate is still
        // tried.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (sameName(it->path().filename().string(), candidate.filename().string()) &&
                it->is_regular_file(ec))
                return it->path().string();
        }
    }
    return Result<std::string>(ErrorCode::NotFound, "file " + name + " does not exist");
}

Result<WorkArea*> Session::open(std::string_view nameOrPath, const AreaOpenOptions& options) {
    auto file = findTableFile(nameOrPath);
    if (!file) return file.status();
    std::string alias = options.alias.empty() ? upperAscii(fs::path(*file).stem().string())
                                              : upperAscii(options.alias);
    // Claimed after the file is found, so a wrong name does not close the wanted area, and before
    // the store is opened, so a table reopened in its own area is first let go by the old one.
    auto number = claimArea(alias, options.area);
    if (!number) return number.status();
    auto store = openTableStore(*file, options.exclusive, settings_);
    if (!store) return store.status();
    return place(*number,
                 std::make_unique<WorkArea>(settings_, *number, alias, std::move(*store), false));
}

Result<WorkArea*> Session::createTable(std::string_view nameOrPath,
                                       const std::vector<ColumnInfo>& columns,
                                       const std::vector<TagInfo>& tags, std::string alias) {
    std::string path(nameOrPath);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!fs::path(path).has_parent_path() && !folders_.empty())
        path = (fs::path(folders_.front()) / path).string();
    std::vector<FieldSpec> fields;
    for (const auto& c : columns)
        fields.push_back({c.name, c.type, c.width, c.decimals});
    auto created = Table::create(path, fields);
    if (!created) return created.status();
    const std::string file = created->path();
    // The new table has to be closed here so that open() can take it exclusively in the usual way.
    if (Status s = created->close(); !s) return s;
    auto area = open(file, AreaOpenOptions{std::move(alias), true, 0});
    if (!area) return area.status();
    for (const auto& tag : tags) {
        // When a tag fails, the area is closed again and the tag's error is returned; the table
        // file stays on disk.
        if (Status s = (*area)->store().createTag(tag); !s) {
            (void)close((*area)->number());
            return s;
        }
    }
    return area;
}

Result<WorkArea*> Session::createCursor(std::string_view name, std::vector<ColumnInfo> columns) {
    if (columns.empty())
        return Result<WorkArea*>(ErrorCode::InvalidArgument, "a cursor needs at least one field");
    for (size_t i = 0; i < columns.size(); ++i) {
        auto& c = columns[i];
        // findColumn gives the first match in any letter case, so a repeat shows up as an earlier
        // position: in ID, NAME, id the third field finds 0 instead of 2 and is refused.
        if (c.name.empty() || c.name.size() > 10 || findColumn(columns, c.name) != int(i))
            return Result<WorkArea*>(ErrorCode::InvalidArgument,
                                     "bad or repeated field name " + c.name);
        c.name = upperAscii(c.name);
        // These types have fixed widths, which replace whatever the caller passed.
        if (c.type == 'D') c.width = 8;
        if (c.type == 'L') c.width = 1;
        if (c.type == 'M' || c.type == 'T') c.width = 8;
    }
    const std::string alias = upperAscii(name);
    if (area(alias))
        return Result<WorkArea*>(ErrorCode::AlreadyExists, "cursor name " + alias + " is in use");
    // Asking for area 0 takes a free one, so a new cursor never closes an open area.
    auto number = claimArea(alias, 0);
    if (!number) return number.status();
    auto store = std::make_unique<CursorStore>(std::move(columns), settings_.compiler);
    return place(*number,
                 std::make_unique<WorkArea>(settings_, *number, alias, std::move(store), true));
}

Result<WorkArea*> Session::createCursorLike(std::string_view name, const WorkArea& source,
                                            const std::vector<ColumnChange>& changes) {
    std::vector<ColumnInfo> columns = source.columns();
    for (const auto& change : changes) {
        // A change to a known name replaces that column in its place, and a new name goes to the
        // end: A, B changed by B, C gives A, the new B, C. Only the layout is taken over, no rows.
        const int i = findColumn(columns, change.name);
        if (i >= 0)
            columns[static_cast<size_t>(i)] = change;
        else
            columns.push_back(change);
    }
    return createCursor(name, std::move(columns));
}

Status Session::close(int number) {
    WorkArea* a = area(number);
    // Closing an empty area by number succeeds, while closing an unknown alias gives NotFound.
    if (!a) return {};
    Status s = a->close();
    // The slot is emptied even when a->close() failed, so pointers to this area are invalid after
    // the call in both cases.
    areas_[static_cast<size_t>(number - 1)].reset();
    return s;
}

Status Session::close(std::string_view alias) {
    WorkArea* a = area(alias);
    if (!a) return {ErrorCode::NotFound, "alias " + std::string(alias) + " is not found"};
    return close(a->number());
}

Status Session::closeAll() {
    Status first;
    for (int n = 1; n <= kMaxAreas; ++n) {
        if (!areas_.empty() && areas_[static_cast<size_t>(n - 1)]) {
            Status s = close(n);
            // The first failure is kept and the loop goes on, so one bad area does not leave the
            // others open.
            if (first && !s) first = s;
        }
    }
    selected_ = 1;
    return first;
}

Status Session::flushAll() {
    Status first;
    for (auto& a : areas_) {
        if (!a) continue;
        Status s = a->flush();
        // As in closeAll, the remaining areas are still flushed after a failure, and the first
        // error is the one returned.
        if (first && !s) first = s;
    }
    return first;
}

}  // namespace kelvora::dbf
