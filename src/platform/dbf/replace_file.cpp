#include "platform/dbf/replace_file.h"

#include <unistd.h>

#include <atomic>

#include "platform/dbf/env.h"
#include "platform/dbf/file.h"

namespace kelvora::dbf {

namespace {

std::atomic<unsigned> besideCounter{0};

}  // namespace

std::string besideName(const std::string& path, std::string_view kind) {
    return path + "." + std::string(kind) + std::to_string(::getpid()) + "-" +
           std::to_string(besideCounter.fetch_add(1) + 1);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Status syncFile(const std::string& path) {
    auto file = File::open(path, File::Access::ReadWrite);
    if (!file) return file.status();
    return file->sync();
}

Status moveIntoPlace(const std::string& built, const std::string& target) {
    if (Status s = syncFile(built); !s) return s;
    Env& env = Env::current();
    if (Status s = env.rename(built, target); !s) return s;
    return env.syncFolder(folderOf(target));
}

Status replaceFile(const std::string& path, std::string_view bytes) {
    Env& env = Env::current();
    const std::string beside = besideName(path, "tmp");
    auto file = File::create(beside);
    if (!file) return file.status();
    Status s = file->writeAt(0, bytes.data(), bytes.size());
    if (s) s = file->sync();
    file->close();
    if (s) s = env.rename(beside, path);
    if (!s) {
        (void)env.remove(beside);  // best effort: the failure reported is the one above
        return s;
    }
    return env.syncFolder(folderOf(path));
}

}  // namespace kelvora::dbf
