/*
 * Turns a table path or bare name into a path on disk, either by finding a file that exists or by
 * composing the name of a new one. Lookups normalise separators, split off the last component and
 * end in one folder search. New names are built from the string alone, without touching the disk.
 * Normalising must come first, because the split recognises only '/'.
 */
#include "table_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/dbf/header_format.h"

namespace kelvora::dbf {

namespace {

std::string normalise(std::string_view p) {
    std::string out(p);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// "merch.dbf" gives "." and "merch.dbf"; "/merch.dbf" keeps "/" as its folder. A trailing slash
// leaves the name empty, so callers must check for that.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        name = path;
    } else {
        folder.assign(path, 0, slash == 0 ? 1 : slash);
        name = path.substr(slash + 1);
    }
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& folder, const std::string& name) {
    std::string out = folder;
    if (out != "/") out.push_back('/');
    out.append(name);
    return out;
}

// Exact name first (cheap), then a scan of the folder for a case-insensitive match.
Result<std::string> findInFolder(const std::string& folder, const std::string& name) {
    if (isFile(join(folder, name))) return join(folder, name);
    // An unreadable folder sets `ec`, which ends the loop and comes out as NotFound. If several
    // names differ only in case, the first one the iteration yields wins.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (namesEqual(entry, name) && isFile(it->path().string())) return it->path().string();
    }
    return Status(ErrorCode::NotFound, "File " + join(folder, name) + " does not exist");
}

// A leading dot does not start an extension, so ".merch" counts as having none.
bool hasExtension(const std::string& name) {
    auto dot = name.find_last_of('.');
    return dot != std::string::npos && dot > 0;
}

}  // namespace

Result<std::string> resolveTableFile(std::string_view pathOrName) {
    std::string folder, name;
    splitPath(normalise(pathOrName), folder, name);
    if (name.empty())
        return Status(ErrorCode::NotFound, "No table name in " + std::string(pathOrName));
    // The dot may belong to the table's name: "sales.old" is tried as it stands, then as
    // "sales.old.DBF".
    if (hasExtension(name)) {
        auto found = findInFolder(folder, name);
        if (found) return found;
    }
    auto found = findInFolder(folder, name + ".DBF");
    if (!found)
        return Status(ErrorCode::NotFound, "Table " + join(folder, name) + " does not exist");
    return found;
}

Result<std::string> findCompanionFile(const std::string& tablePath, std::string_view ext) {
    std::string folder, name;
    splitPath(normalise(tablePath), folder, name);
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return findInFolder(folder, name + std::string(ext));
}

std::string newTablePath(std::string_view pathOrName) {
    std::string folder, name;
    const std::string path = normalise(pathOrName);
    splitPath(path, folder, name);
    if (!namesEqual(std::filesystem::path(name).extension().string(), ".DBF")) name += ".DBF";
    // The split reports "." for a bare name; testing the path itself keeps "./" off the result.
    return path.find('/') == std::string::npos ? upper(name) : join(folder, upper(name));
}

std::string newCompanionPath(const std::string& tablePath, std::string_view ext) {
    std::string p = normalise(tablePath);
    auto slash = p.find_last_of('/');
    auto dot = p.find_last_of('.');
    // A dot before the last slash belongs to a folder: "data.1/merch" must not be cut to "data".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
    return p + upper(ext);
}

bool existsNoCase(const std::string& folder, std::string_view fileName) {
    return findInFolder(folder.empty() ? "." : normalise(folder), std::string(fileName)).ok();
}

}  // namespace kelvora::dbf
