#include "table_definition.h"

#include <sstream>

#include "platform/dbf/expression.h"

namespace kelvora::core {

using dbf::sameName;

namespace {

std::string_view kindText(dbf::CdxTagKind kind) {
    switch (kind) {
        case dbf::CdxTagKind::Unique:
            return "UNIQUE";
        case dbf::CdxTagKind::Candidate:
            return "CANDIDATE";
        case dbf::CdxTagKind::Primary:
            return "PRIMARY";
        case dbf::CdxTagKind::None:
            break;
    }
    return {};
}

// The reverse of kindText; an empty or unknown word becomes None.
dbf::CdxTagKind kindOf(std::string_view text) {
    if (sameName(text, "UNIQUE")) return dbf::CdxTagKind::Unique;
    if (sameName(text, "CANDIDATE")) return dbf::CdxTagKind::Candidate;
    if (sameName(text, "PRIMARY")) return dbf::CdxTagKind::Primary;
    return dbf::CdxTagKind::None;
}

}  // namespace

// A unique tag CODE on UPPER(CODE) with no filter gives "CODE;UPPER(CODE);UNIQUE;". The last ";"
// must stay even then, or the line would not read back.
std::string tagListText(const std::vector<TagDefinition>& tags) {
    std::string out;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i > 0) out += '\r';
        const TagDefinition& t = tags[i];
        out += t.name;
        out += ';';
        out += t.key;
        out += ';';
        out += kindText(t.kind);
        out += ';';
        out += t.forCondition;
    }
    return out;
}

std::vector<TagDefinition> parseTagList(std::string_view text) {
    std::vector<TagDefinition> tags;
    while (!text.empty()) {
        size_t end = text.find('\r');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Text with \r\n line ends leaves the \n at the start of the next line, where it would
        // become part of the tag's name.
        if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
        std::vector<std::string_view> parts;
        // The filter is the last part and may itself hold ";", so split three times only.
        for (int i = 0; i < 3; ++i) {
            size_t semi = line.find(';');
            if (semi == std::string_view::npos) break;
            parts.push_back(line.substr(0, semi));
            line.remove_prefix(semi + 1);
        }
        // "CODE;CODE;;A;B" gives the parts CODE, CODE and an empty kind, and leaves "A;B" as the
        // filter. Fewer than three semicolons means the line is no tag.
        if (parts.size() != 3) continue;
        tags.push_back({std::string(parts[0]), std::string(parts[1]), std::string(line),
                        kindOf(parts[2]), false});
    }
    return tags;
}

std::string definitionText(const std::vector<dbf::FieldSpec>& fields) {
    std::string out;
    for (const auto& f : fields) {
        if (!out.empty()) out += '\r';
        out += f.name + ',' + f.type + ',' + std::to_string(f.width) + ',' +
               std::to_string(f.decimals);
    }
    return out;
}

dbf::Result<std::vector<dbf::FieldSpec>> parseDefinition(std::string_view text) {
    std::vector<dbf::FieldSpec> fields;
    std::string normalised(text);
    // "CODE,C,8,0" becomes "CODE C 8 0", ready for stream extraction. A \r\n pair turns into two
    // line ends, and the blank line between them is skipped below.
    for (char& c : normalised)
        if (c == '\r')
            c = '\n';
        else if (c == ',')
            c = ' ';
    std::istringstream in(normalised);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream parts(line);
        dbf::FieldSpec f;
        std::string type;
        // Names are limited to the ten characters a DBF field name can hold, and the type must be
        // a single letter.
        if (!(parts >> f.name >> type >> f.width >> f.decimals) || type.size() != 1 ||
            f.name.size() > 10 || f.width < 0 || f.decimals < 0)
            return dbf::Status(dbf::ErrorCode::NotATable, "Bad table definition line: " + line);
        f.type = type[0];
        fields.push_back(std::move(f));
    }
    if (fields.empty())
        return dbf::Status(dbf::ErrorCode::NotATable, "The table definition has no field");
    return fields;
}

// A replaced definition keeps its place, so the order of all() is that of first registration.
void TableCatalog::add(TableDefinition definition) {
    for (auto& t : tables_) {
        if (sameName(t.name, definition.name)) {
            t = std::move(definition);
            return;
        }
    }
    tables_.push_back(std::move(definition));
}

// The pointer leads into the catalogue's own vector, so it must not be kept across a later add,
// which may move the elements or overwrite this one.
const TableDefinition* TableCatalog::find(std::string_view name) const {
    for (const auto& t : tables_)
        if (sameName(t.name, name)) return &t;
    return nullptr;
}

}  // namespace kelvora::core
