#pragma once
// The one seam between the table engine and the operating system's files.
//
// Every read and write is positional (pread/pwrite) and goes straight to the file: nothing is cached
// here, so another process or machine sees a write as soon as it is made and a read never returns a
// stale copy. sync() additionally asks the system to put the data on stable storage.
//
// Locks are byte-range locks on open file descriptions (Linux F_OFD_SETLK / F_OFD_SETLKW), never
// classic fcntl process locks: those vanish when ANY descriptor of the file is closed in the process
// and never conflict within one process, so two tables of one program (or two threads) could not
// exclude each other. OFD locks belong to this File object, conflict with every other File object
// (in this process or another, on this machine or through a network file system that forwards byte
// range locks) and go away when it is closed. A Windows port implements the same calls on LockFileEx.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dbf/status.h"

namespace kelvora::dbf {

enum class LockKind { Shared, Exclusive };
enum class LockWait { OneTry, UntilGranted };

class File {
public:
    enum class Access { ReadOnly, ReadWrite };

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
    int fd_ = -1;
    std::string path_;
};

}  // namespace kelvora::dbf
