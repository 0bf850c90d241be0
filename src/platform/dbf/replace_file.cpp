#include "platform/dbf/replace_file.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <filesystem>

#include "platform/dbf/env.h"
#include "platform/dbf/file.h"

namespace kelvora::dbf {

namespace {

// The atomic step gives each call in this process its own number, even across threads; the process
// id in the name keeps processes apart.
std::atomic<unsigned> besideCounter{0};

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "<digits>" or "<digits>-<digits>".
bool isPidTail(std::string_view tail) {
    // Splits at the first dash: "812-3" passes as 812 and 3, while "812-", "-3" and "8-1-2" fail
    // because each side must be non-empty and all digits.
    const size_t dash = tail.find('-');
    auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos) return digits(tail);
    return digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

}  // namespace

std::string besideName(const std::string& path, std::string_view kind) {
    return path + "." + std::string(kind) + std::to_string(::getpid()) + "-" +
           std::to_string(besideCounter.fetch_add(1) + 1);
}

Result<File> createBeside(const std::string& path, std::string_view kind, std::string& chosen) {
    for (int n = 1;; ++n) {
        chosen = besideName(path, kind);
        auto made = File::create(chosen);
        if (made) return made;
        if (made.code() != ErrorCode::AlreadyExists || n >= kBesideTries) {
            chosen.clear();
            return made;
        }
    }
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/a.dbf" the slash is at 0 and substr would give an empty name, so the root is returned
    // by itself.
    return slash == 0 ? "/" : path.substr(0, slash);
}

Status syncFile(const std::string& path) {
    auto file = File::open(path, File::Access::ReadWrite);
    if (!file) return file.status();
    return file->sync();
}

Status moveIntoPlace(const std::string& built, const std::string& target) {
    // The content must reach the disk before the rename, or a power cut could leave the target
    // name on incomplete data.
    if (Status s = syncFile(built); !s) return s;
    Env& env = Env::current();
    if (Status s = env.rename(built, target); !s) return s;
    return env.syncFolder(folderOf(target));
}

Result<int> removeDeadReplacements(const std::string& tablePath) {
    namespace fs = std::filesystem;
    const fs::path table(tablePath);
    const std::string stem = upper(table.stem().string());
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(
             table.parent_path().empty() ? fs::path(".") : table.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = upper(it->path().filename().string());
        bool ours = false;
        for (const char* ext : {".DBF.", ".FPT.", ".CDX."})
            for (const char* kind : {"NEW", "TMP"}) {
                const std::string prefix = stem + ext + kind;
                if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                    isPidTail(std::string_view(name).substr(prefix.size())))
                    ours = true;
            }
        // A link or folder under such a name is nobody's leftover: it is left alone.
        std::error_code typeError;
        if (!ours || !it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        if (Status s = Env::current().remove(it->path().string()); !s) return s;
        ++removed;
    }
    if (ec) return Status(ErrorCode::IoError, "Cannot list " + table.parent_path().string());
    return removed;
}

Status replaceFile(const std::string& path, std::string_view bytes, Durability durability) {
    Env& env = Env::current();
    const bool synced = durability == Durability::Synced;
    std::string beside;
    auto file = createBeside(path, "tmp", beside);
    if (!file) return file.status();
    Status s = file->writeAt(0, bytes.data(), bytes.size());
    if (s && synced) s = file->sync();
    file->close();
    if (s) s = env.rename(beside, path);
    if (!s) {
        (void)env.remove(beside);  // best effort: the failure reported is the one above
        return s;
    }
    return synced ? env.syncFolder(folderOf(path)) : Status{};
}

}  // namespace kelvora::dbf
