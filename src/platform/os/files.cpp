#include "platform/os/files.h"

#include <QDir>
#include <QFile>
#include <vector>

#include "platform/dbf/replace_file.h"

namespace kelvora::os {

namespace {

using dbf::ErrorCode;
using dbf::Result;
using dbf::Status;

constexpr size_t kChunk = 1 << 20;
// Names tried after the one asked for, before a copy gives up.
constexpr int kOtherNames = 999;
constexpr const char* kLinked = "it is a symbolic link";

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Copies all of `in` into the new `out`, then puts it on stable storage.
Status copyContent(const dbf::File& in, dbf::File& out) {
    std::vector<char> buffer(kChunk);
    uint64_t at = 0;
    for (;;) {
        auto got = in.readAt(at, buffer.data(), buffer.size());
        if (!got) return got.status();
        if (*got == 0) break;
        if (Status s = out.writeAt(at, buffer.data(), *got); !s) return s;
        at += *got;
    }
    return out.sync();
}

}  // namespace

std::string Files::systemName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Files::text(const dbf::Status& status) {
    return QFile::decodeName(QByteArray::fromStdString(status.message()));
}

Result<QByteArray> Files::read(const QString& path) {
    auto file = dbf::File::open(systemName(path), dbf::File::Access::ReadOnly);
    if (!file) return file.status();
    QByteArray bytes;
    std::vector<char> buffer(kChunk);
    for (uint64_t at = 0;;) {
        auto got = file->readAt(at, buffer.data(), buffer.size());
        if (!got) return got.status();
        if (*got == 0) break;
        bytes.append(buffer.data(), static_cast<qsizetype>(*got));
        at += *got;
    }
    return bytes;
}

Status Files::replace(const QString& path, const QByteArray& bytes, dbf::Durability durability) {
    return dbf::replaceFile(systemName(path),
                            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                            durability);
}

Status Files::replaceWithCopy(const QString& from, const QString& to) {
    auto bytes = read(from);
    if (!bytes) return bytes.status();
    return replace(to, *bytes);
}

Result<QString> Files::copyToNew(const QString& from, const QString& folder, const QString& name) {
    const std::string dir = systemName(folder);
    auto where = dbf::Env::current().stat(dir);
    if (!where) return where.status();
    if (where->isSymlink)
        return Status(ErrorCode::IoError, "Cannot copy into " + dir + ": " + kLinked);
    if (!where->isDirectory)
        return Status(ErrorCode::IoError, "Cannot copy into " + dir + ": Not a directory");
    auto in = dbf::File::open(systemName(from), dbf::File::Access::ReadOnly);
    if (!in) return in.status();
    const std::string wanted = systemName(name);
    for (int n = 0; n <= kOtherNames; ++n) {
        const std::string path = joined(dir, n == 0 ? wanted : wanted + "-" + std::to_string(n));
        auto out = dbf::File::create(path);
        if (!out && out.code() == ErrorCode::AlreadyExists) continue;
        if (!out) return out.status();
        Status s = copyContent(*in, *out);
        out->close();
        if (s) s = dbf::Env::current().syncFolder(dir);
        if (!s) {
            (void)dbf::Env::current().remove(path);  // the failure reported is the one above
            return s;
        }
        return QFile::decodeName(QByteArray::fromStdString(path));
    }
    return Status(ErrorCode::AlreadyExists, "No free name for a copy " + joined(dir, wanted));
}

Status Files::makeFolder(const QString& folder) {
    const std::string dir = systemName(folder);
    auto where = dbf::Env::current().stat(dir);
    if (!where) return where.status();
    if (where->isSymlink) return {ErrorCode::IoError, "Cannot create " + dir + ": " + kLinked};
    if (where->exists) {
        if (!where->isDirectory)
            return {ErrorCode::IoError, "Cannot create " + dir + ": Not a directory"};
        return {};
    }
    // Folders are not made through the Env: a test's faults are about file content.
    if (!QDir().mkpath(folder)) return {ErrorCode::IoError, "Cannot create " + dir};
    return {};
}

Status Files::remove(const QString& path) {
    Status s = dbf::Env::current().remove(systemName(path));
    if (s.code() == ErrorCode::NotFound) return {};
    return s;
}

Result<dbf::FileStat> Files::stat(const QString& path) {
    return dbf::Env::current().stat(systemName(path));
}

bool Files::exists(const QString& path) {
    auto found = stat(path);
    return found && found->exists;
}

FileReplacement::FileReplacement(QString target) : target_(std::move(target)) {}

FileReplacement::~FileReplacement() {
    cancel();
}

Status FileReplacement::open() {
    auto made = dbf::createBeside(Files::systemName(target_), "tmp", beside_);
    if (!made) {
        status_ = made.status();
        return status_;
    }
    file_ = std::move(*made);
    pending_.clear();
    written_ = 0;
    status_ = {};
    return status_;
}

Status FileReplacement::write(const void* data, size_t size) {
    if (!status_) return status_;
    if (!file_.isOpen()) {
        status_ = Status(ErrorCode::IoError, "Not open: " + Files::systemName(target_));
        return status_;
    }
    pending_.append(static_cast<const char*>(data), size);
    if (pending_.size() >= kChunk) writePending();
    return status_;
}

void FileReplacement::writePending() {
    if (status_ && !pending_.empty())
        status_ = file_.writeAt(written_, pending_.data(), pending_.size());
    if (status_) written_ += pending_.size();
    pending_.clear();
}

Status FileReplacement::commit() {
    if (status_ && !file_.isOpen())
        status_ = Status(ErrorCode::IoError, "Not open: " + Files::systemName(target_));
    writePending();
    file_.close();
    // Synced, renamed over the target, the folder synced.
    if (status_) status_ = dbf::moveIntoPlace(beside_, Files::systemName(target_));
    if (status_) beside_.clear();
    Status result = status_;
    cancel();
    return result;
}

void FileReplacement::cancel() noexcept {
    pending_.clear();
    file_.close();
    if (!beside_.empty()) (void)dbf::Env::current().remove(beside_);
    beside_.clear();
}

}  // namespace kelvora::os
