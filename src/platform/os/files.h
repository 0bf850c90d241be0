#pragma once
// Whole-file work outside the tables (photos, exports, report and text files, copies of damaged
// files) through the engine's Env, so these files get the engine's rules: new files are made with
// O_EXCL and never through a symbolic link, a replaced file is whole old or whole new at every
// moment, and a test's Env can make any of their writes, syncs or renames fail. Every call says
// which file failed and why.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dbf/env.h"
#include "platform/dbf/file.h"
#include "platform/dbf/replace_file.h"
#include "platform/dbf/status.h"

namespace kelvora::os {

class Files {
  public:
    // The whole content of an existing file.
    [[nodiscard]] static dbf::Result<QByteArray> read(const QString& path);
    // Replaces (or creates) `path` with `bytes` in one step; on failure the old file stays.
    [[nodiscard]] static dbf::Status replace(const QString& path, const QByteArray& bytes,
                                             dbf::Durability durability = dbf::Durability::Synced);
    // Replaces (or creates) `to` with a copy of `from` in one step; on failure the old `to` stays.
    [[nodiscard]] static dbf::Status replaceWithCopy(const QString& from, const QString& to);
    // Copies `from` to a new file in `folder` named `name`, or "<name>-<n>" when that is taken
    // (a symbolic link there counts as taken and is never written through). A `folder` that is a
    // link is refused. Returns the path of the copy.
    [[nodiscard]] static dbf::Result<QString> copyToNew(const QString& from, const QString& folder,
                                                        const QString& name);
    // Makes `folder` when absent; refuses a name that is a link or no folder.
    [[nodiscard]] static dbf::Status makeFolder(const QString& folder);
    // Removes a file; a file already gone is no failure.
    [[nodiscard]] static dbf::Status remove(const QString& path);
    // What the name is, a final link not followed.
    [[nodiscard]] static dbf::Result<dbf::FileStat> stat(const QString& path);
    // Whether a file (or link) of that name exists.
    [[nodiscard]] static bool exists(const QString& path);

    // The name the system is given for `path`.
    [[nodiscard]] static std::string systemName(const QString& path);
    // A Status of this seam as text for the user.
    [[nodiscard]] static QString text(const dbf::Status& status);
};

// A file written piece by piece that replaces its target only when commit() succeeds: the pieces
// go (gathered into large writes) to a new file beside the target, and an uncommitted one is
// removed when this object ends.
class FileReplacement {
  public:
    explicit FileReplacement(QString target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    [[nodiscard]] dbf::Status open();
    // Appends; the first failure is kept (returned here or by commit) and later writes dropped.
    dbf::Status write(const void* data, size_t size);
    dbf::Status write(const QByteArray& bytes) {
        return write(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // Puts the file in place of the target: the first failure of open, write, sync or rename.
    [[nodiscard]] dbf::Status commit();
    // Drops what was written; the target stays as it was.
    void cancel() noexcept;

    [[nodiscard]] const QString& target() const noexcept { return target_; }
    [[nodiscard]] const dbf::Status& status() const noexcept { return status_; }

  private:
    void writePending();

    QString target_;
    std::string beside_;
    dbf::File file_;
    std::string pending_;
    uint64_t written_ = 0;
    dbf::Status status_;
};

}  // namespace kelvora::os
