#pragma once
// The engine's operating-system seam: every file operation of the table engine (open, create,
// read, write, sync, truncate, lock, rename, remove, stat) and the wait between retries goes
// through one Env, so a test can put its own in place and make a chosen write, sync or rename fail.
//
// Files are named by small integer handles the Env hands out (descriptors on POSIX). File wraps a
// handle with its path and is what the rest of the engine uses; the folder-level calls (rename,
// remove, stat, syncFolder) are used directly by the code that replaces files.
//
// Env::current() is the process's Env: the POSIX one unless a test installed another with
// ScopedEnv. Files keep the Env they were opened through until they are closed.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dbf/status.h"

namespace kelvora::dbf {

enum class LockKind { Shared, Exclusive };
enum class LockWait { OneTry, UntilGranted };
enum class FileAccess { ReadOnly, ReadWrite };

struct FileStat {
    bool exists = false;
    bool isDirectory = false;
    bool isSymlink = false;  // the name itself is a symbolic link (not followed)
    uint64_t size = 0;
};

class Env {
  public:
    virtual ~Env() = default;

    // Opens an existing file (NotFound when absent).
    [[nodiscard]] virtual Result<int> openFile(const std::string& path, FileAccess access) = 0;
    // Creates a new file, refusing an existing name or a symbolic link (AlreadyExists).
    [[nodiscard]] virtual Result<int> createFile(const std::string& path) = 0;
    virtual void closeFile(int handle) noexcept = 0;

    // Reads up to `size` bytes at `offset`; the count read (short at end of file).
    [[nodiscard]] virtual Result<size_t> readAt(int handle, const std::string& path,
                                                uint64_t offset, void* data, size_t size) = 0;
    [[nodiscard]] virtual Status writeAt(int handle, const std::string& path, uint64_t offset,
                                         const void* data, size_t size) = 0;
    [[nodiscard]] virtual Status sync(int handle, const std::string& path) = 0;
    [[nodiscard]] virtual Result<uint64_t> fileSize(int handle, const std::string& path) = 0;
    [[nodiscard]] virtual Status truncate(int handle, const std::string& path, uint64_t size) = 0;
    [[nodiscard]] virtual Status lock(int handle, const std::string& path, uint64_t start,
                                      uint64_t length, LockKind kind, LockWait wait) = 0;
    virtual void unlock(int handle, uint64_t start, uint64_t length) noexcept = 0;

    // Moves `from` over `to` in one step (the old `to`, if any, is replaced).
    [[nodiscard]] virtual Status rename(const std::string& from, const std::string& to) = 0;
    // Removes a file; NotFound when there was none.
    [[nodiscard]] virtual Status remove(const std::string& path) = 0;
    // What the name is, without following a final symbolic link.
    [[nodiscard]] virtual Result<FileStat> stat(const std::string& path) = 0;
    // Puts the folder's entries (names made, renamed, removed) on stable storage.
    [[nodiscard]] virtual Status syncFolder(const std::string& folder) = 0;

    // The pause between two tries of something another station holds for a moment.
    virtual void waitBeforeRetry(std::chrono::milliseconds pause) = 0;

    // The process's Env.
    static Env& current() noexcept;
    // The real one of this operating system.
    static Env& system() noexcept;

  private:
    friend class ScopedEnv;
    static Env* install(Env* env) noexcept;
};

// Puts `env` in place for the lifetime of this object (tests).
class ScopedEnv {
  public:
    explicit ScopedEnv(Env& env) : previous_(Env::install(&env)) {}
    ~ScopedEnv() { Env::install(previous_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    Env* previous_;
};

// The POSIX Env. Other Envs for tests derive from it and change only what they need.
class PosixEnv : public Env {
  public:
    Result<int> openFile(const std::string& path, FileAccess access) override;
    Result<int> createFile(const std::string& path) override;
    void closeFile(int handle) noexcept override;
    Result<size_t> readAt(int handle, const std::string& path, uint64_t offset, void* data,
                          size_t size) override;
    Status writeAt(int handle, const std::string& path, uint64_t offset, const void* data,
                   size_t size) override;
    Status sync(int handle, const std::string& path) override;
    Result<uint64_t> fileSize(int handle, const std::string& path) override;
    Status truncate(int handle, const std::string& path, uint64_t size) override;
    Status lock(int handle, const std::string& path, uint64_t start, uint64_t length, LockKind kind,
                LockWait wait) override;
    void unlock(int handle, uint64_t start, uint64_t length) noexcept override;
    Status rename(const std::string& from, const std::string& to) override;
    Status remove(const std::string& path) override;
    Result<FileStat> stat(const std::string& path) override;
    Status syncFolder(const std::string& folder) override;
    void waitBeforeRetry(std::chrono::milliseconds pause) override;
};

}  // namespace kelvora::dbf
