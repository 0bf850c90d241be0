#pragma once
// The session: one per program run. It holds the numbered work areas (1..kMaxAreas), each with one
// open table or cursor, selects one of them, and owns the switches all areas share (exact
// comparison, hidden deleted rows, lock waiting) and the resolver through which expressions read
// program variables.
//
// Tables are found by name in the folder list (the data folder first, then the program folder;
// file names matched case-insensitively) or opened by path. Open errors come back as values with
// the table engine's codes (15, 41, 114, 1707, 2091, in use, not found).
//
// SAFETY: filter and condition texts are written by the program only. Values a user typed are
// passed as variables through the resolver (setVariableResolver), never spliced into expression
// texts.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/session_settings.h"
#include "platform/dbf/workarea.h"

namespace kelvora::dbf {

struct AreaOpenOptions {
    std::string alias;       // empty: the table's file name without extension, upper case
    bool exclusive = false;  // shared by default
    int area = 0;            // 0: a free work area; otherwise that area (closing what it holds)
};

struct AreaInfo {
    int number = 0;
    std::string alias;
    bool isCursor = false;
    std::string path;  // "" for cursors
    uint32_t recno = 0;
    bool eof = false;
    bool bof = false;
    std::string order;
    std::string filter;
};

// A field of a cursor built from a table's structure: added at the end, or replacing the
// same-named field (a wider one, typically).
using ColumnChange = ColumnInfo;

class Session {
  public:
    static constexpr int kMaxAreas = 1000;

    // `folders`: where tables are looked for by name, in order (data folder, then program folder).
    explicit Session(std::vector<std::string> folders = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] SessionSettings& settings() noexcept { return settings_; }
    [[nodiscard]] const SessionSettings& settingsView() const noexcept { return settings_; }
    // Folder texts written the Windows way (backslashes, a closing backslash) are accepted.
    void setFolders(std::vector<std::string> folders);
    [[nodiscard]] const std::vector<std::string>& folders() const noexcept { return folders_; }
    // Program variables for expressions ("m.name" or a bare name that is no field).
    void setVariableResolver(VariableResolver resolver);
    [[nodiscard]] const VariableResolver& variableResolver() const noexcept { return resolver_; }
    // Replaces the expression compiler (the default is the table engine's expression engine); the
    // texts compiled already (filters, tags) keep their compiled form.
    void setCompiler(std::unique_ptr<ExpressionCompiler> compiler);

    // ---- opening ----
    // `nameOrPath`: a table name ("MERCH", "merch.dbf") looked up in the folders, or a path with a
    // folder part. The new area is selected.
    [[nodiscard]] Result<WorkArea*> open(std::string_view nameOrPath,
                                         const AreaOpenOptions& options = {});
    // Creates a new table (name or path; a bare name goes into the first folder, the data folder)
    // with `tags` built at once, and opens it EXCLUSIVELY in a free area (close and reopen it
    // shared for use by several stations). AlreadyExists when a table of that name is there.
    [[nodiscard]] Result<WorkArea*> createTable(std::string_view nameOrPath,
                                                const std::vector<ColumnInfo>& columns,
                                                const std::vector<TagInfo>& tags = {},
                                                std::string alias = {});
    // The record file a table name resolves to, or NotFound.
    [[nodiscard]] Result<std::string> findTableFile(std::string_view nameOrPath) const;

    // Cursors: the name is the alias and must be unique among the open areas (AlreadyExists).
    [[nodiscard]] Result<WorkArea*> createCursor(std::string_view name,
                                                 std::vector<ColumnInfo> columns);
    // With the structure of `source`, plus `changes` (a same-named field is replaced in place,
    // another is added at the end).
    [[nodiscard]] Result<WorkArea*> createCursorLike(std::string_view name, const WorkArea& source,
                                                     const std::vector<ColumnChange>& changes = {});

    // ---- areas ----
    [[nodiscard]] WorkArea* area(int number) noexcept;
    [[nodiscard]] WorkArea* area(std::string_view alias) noexcept;
    [[nodiscard]] const WorkArea* area(int number) const noexcept {
        return const_cast<Session*>(this)->area(number);
    }
    [[nodiscard]] const WorkArea* area(std::string_view alias) const noexcept {
        return const_cast<Session*>(this)->area(alias);
    }
    // The area that has this table file open (under any alias), or nullptr.
    [[nodiscard]] WorkArea* areaOfTable(std::string_view nameOrPath) noexcept;
    // The selected area's table, or nullptr when the selected area is empty.
    [[nodiscard]] WorkArea* selected() noexcept { return area(selected_); }
    [[nodiscard]] int selectedNumber() const noexcept { return selected_; }
    [[nodiscard]] Status select(int number);
    [[nodiscard]] Status select(std::string_view alias);
    // Selects the lowest free area and returns its number.
    int selectFree() noexcept;
    [[nodiscard]] int freeArea() const noexcept;
    [[nodiscard]] std::vector<AreaInfo> openAreas() const;

    // Closing commits buffered changes and releases locks; a cursor's rows are gone afterwards.
    [[nodiscard]] Status close(int number);
    [[nodiscard]] Status close(std::string_view alias);
    [[nodiscard]] Status closeAll();
    [[nodiscard]] Status flushAll();

  private:
    [[nodiscard]] Result<int> claimArea(const std::string& alias, int wanted);
    WorkArea* place(int number, std::unique_ptr<WorkArea> area);

    SessionSettings settings_;
    std::vector<std::string> folders_;
    VariableResolver resolver_;
    std::unique_ptr<ExpressionCompiler> compiler_;
    std::vector<std::unique_ptr<WorkArea>> areas_;  // index = area number - 1
    int selected_ = 1;
};

}  // namespace kelvora::dbf
