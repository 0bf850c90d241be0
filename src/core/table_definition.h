#pragma once
// How the program defines a shop table: its fields in their fixed order and its index tags. Each
// table's definition lives next to the code that owns the table and is registered in the one
// catalogue the data-folder tool, the repair and the run-time creation of tables read.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/cdx_types.h"
#include "platform/dbf/header_format.h"
#include "platform/dbf/status.h"

namespace kelvora::core {

struct TagDefinition {
    std::string name;
    std::string key;           // xBase key expression text
    std::string forCondition;  // empty: every row
    dbf::CdxTagKind kind = dbf::CdxTagKind::None;
    bool descending = false;
};

enum class TableHome { DataFolder, ProgramFolder };

struct TableDefinition {
    std::string name;  // upper case, without extension ("MERCH")
    std::vector<dbf::FieldSpec> fields;
    std::vector<TagDefinition> tags;
    TableHome home = TableHome::DataFolder;
};

// The tag list as the repair catalogue keeps it: one line per tag of name, key, kind and filter,
// each followed by ";" but the last, lines separated by a carriage return. Kind is "UNIQUE",
// "CANDIDATE", "PRIMARY" or empty.
[[nodiscard]] std::string tagListText(const std::vector<TagDefinition>& tags);
// Reads such a list back; lines that do not have four parts are skipped.
[[nodiscard]] std::vector<TagDefinition> parseTagList(std::string_view text);

// The field list as the repair catalogue keeps it (memo1): one line per field,
// "NAME,TYPE,WIDTH,DECIMALS", lines separated by a carriage return (the data-folder tool writes the
// same text); blanks are also taken as separators when read.
[[nodiscard]] std::string definitionText(const std::vector<dbf::FieldSpec>& fields);
// Reads such a text back; NotATable when a line is malformed or there is no field.
[[nodiscard]] dbf::Result<std::vector<dbf::FieldSpec>> parseDefinition(std::string_view text);

// Every table definition the program knows, registered by the code that owns each table.
class TableCatalog {
  public:
    // Adds or replaces the definition of that name (names compare case-insensitively).
    void add(TableDefinition definition);
    [[nodiscard]] const TableDefinition* find(std::string_view name) const;
    [[nodiscard]] const std::vector<TableDefinition>& all() const noexcept { return tables_; }

  private:
    std::vector<TableDefinition> tables_;
};

}  // namespace kelvora::core
