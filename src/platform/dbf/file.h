#pragma once
// One open file of the table engine, its operations taken from the Env it was opened through
// (platform/dbf/env.h).
//
// Every read and write is positional and goes straight to the file: nothing is cached here, so
// another process or machine sees a write as soon as it is made and a read never returns a stale
// copy. sync() additionally asks the system to put the data on stable storage.
//
// Locks are byte-range locks of this File object: they conflict with every other File object (in
// this process or another) and go away when it is closed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dbf/env.h"
#include "platform/dbf/status.h"

namespace kelvora::dbf {

class File {
  public:
    using Access = FileAccess;

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file.
    [[nodiscard]] static Result<File> open(const std::string& path, Access access);
    // Creates a new file; fails with AlreadyExists when the path exists (O_EXCL), so two processes
    // creating one table cannot both believe they made it.
    [[nodiscard]] static Result<File> create(const std::string& path);

    [[nodiscard]] bool isOpen() const noexcept { return fd_ >= 0; }
    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    // After the file was renamed (a packed table swapped in), the name it now goes by.
    void setPath(std::string path) { path_ = std::move(path); }
    void close() noexcept;

    // Reads up to `size` bytes at `offset`; returns the count read (short at end of file).
    [[nodiscard]] Result<size_t> readAt(uint64_t offset, void* data, size_t size) const;
    // Reads exactly `size` bytes or fails (IoError / a short read reported as TableDamaged).
    [[nodiscard]] Status readExactly(uint64_t offset, void* data, size_t size) const;
    [[nodiscard]] Status writeAt(uint64_t offset, const void* data, size_t size);
    [[nodiscard]] Result<uint64_t> size() const;
    [[nodiscard]] Status truncate(uint64_t size);
    [[nodiscard]] Status sync();

    // Byte-range lock [start, start + length). Taking a range this File already holds succeeds;
    // changing its kind converts it. OneTry returns LockRefused at once on conflict.
    [[nodiscard]] Status lock(uint64_t start, uint64_t length, LockKind kind, LockWait wait);
    void unlock(uint64_t start, uint64_t length) noexcept;

  private:
    Env* env_ = &Env::system();
    int fd_ = -1;
    std::string path_;
};

}  // namespace kelvora::dbf
