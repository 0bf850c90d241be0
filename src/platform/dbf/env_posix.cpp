// The real Env on POSIX systems.
//
// Locks are byte-range locks on open file descriptions (Linux F_OFD_SETLK / F_OFD_SETLKW), never
// classic fcntl process locks: those vanish when ANY descriptor of the file is closed in the
// process and never conflict within one process, so two tables of one program (or two threads)
// could not exclude each other. OFD locks belong to one open file, conflict with every other open
// of it (in this process or another, on this machine or through a network file system that forwards
// byte range locks) and go away when it is closed. A Windows port implements the same calls on
// LockFileEx.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/dbf/env.h"

namespace kelvora::dbf {

namespace {

std::string sysError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::atomic<Env*> installed{nullptr};

}  // namespace

Env& Env::system() noexcept {
    static PosixEnv posix;
    return posix;
}

Env& Env::current() noexcept {
    Env* env = installed.load(std::memory_order_acquire);
    return env != nullptr ? *env : system();
}

Env* Env::install(Env* env) noexcept {
    return installed.exchange(env, std::memory_order_acq_rel);
}

Result<int> PosixEnv::openFile(const std::string& path, FileAccess access) {
    const int flags = (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        const ErrorCode code = errno == ENOENT ? ErrorCode::NotFound : ErrorCode::IoError;
        return Result<int>(code, sysError("Cannot open", path));
    }
    return fd;
}

Result<int> PosixEnv::createFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const ErrorCode code = errno == EEXIST ? ErrorCode::AlreadyExists : ErrorCode::IoError;
        return Result<int>(code, sysError("Cannot create", path));
    }
    return fd;
}

void PosixEnv::closeFile(int handle) noexcept {
    ::close(handle);
}

Result<size_t> PosixEnv::readAt(int handle, const std::string& path, uint64_t offset, void* data,
                                size_t size) {
    size_t done = 0;
    auto* out = static_cast<char*>(data);
    while (done < size) {
        const ssize_t n =
            ::pread(handle, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Result<size_t>(ErrorCode::IoError, sysError("Cannot read", path));
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

Status PosixEnv::writeAt(int handle, const std::string& path, uint64_t offset, const void* data,
                         size_t size) {
    size_t done = 0;
    const auto* in = static_cast<const char*>(data);
    while (done < size) {
        const ssize_t n =
            ::pwrite(handle, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return {ErrorCode::IoError, sysError("Cannot write", path)};
        }
        done += static_cast<size_t>(n);
    }
    return {};
}

Status PosixEnv::sync(int handle, const std::string& path) {
    if (::fdatasync(handle) != 0) return {ErrorCode::IoError, sysError("Cannot flush", path)};
    return {};
}

Result<uint64_t> PosixEnv::fileSize(int handle, const std::string& path) {
    struct stat st {};
    if (::fstat(handle, &st) != 0)
        return Result<uint64_t>(ErrorCode::IoError, sysError("Cannot stat", path));
    return static_cast<uint64_t>(st.st_size);
}

Status PosixEnv::truncate(int handle, const std::string& path, uint64_t size) {
    if (::ftruncate(handle, static_cast<off_t>(size)) != 0)
        return {ErrorCode::IoError, sysError("Cannot truncate", path)};
    return {};
}

Status PosixEnv::lock(int handle, const std::string& path, uint64_t start, uint64_t length,
                      LockKind kind, LockWait wait) {
    struct flock fl {};
    fl.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required for OFD locks
    const int cmd = wait == LockWait::UntilGranted ? F_OFD_SETLKW : F_OFD_SETLK;
    while (::fcntl(handle, cmd, &fl) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES)
            return {ErrorCode::LockRefused, "Lock refused on " + path};
        return {ErrorCode::IoError, sysError("Cannot lock", path)};
    }
    return {};
}

void PosixEnv::unlock(int handle, uint64_t start, uint64_t length) noexcept {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    ::fcntl(handle, F_OFD_SETLK, &fl);
}

Status PosixEnv::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return {ErrorCode::IoError, sysError("Cannot rename " + from + " to", to)};
    return {};
}

Status PosixEnv::remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        const ErrorCode code = errno == ENOENT ? ErrorCode::NotFound : ErrorCode::IoError;
        return {code, sysError("Cannot remove", path)};
    }
    return {};
}

Result<FileStat> PosixEnv::stat(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileStat{};
        return Result<FileStat>(ErrorCode::IoError, sysError("Cannot stat", path));
    }
    FileStat out;
    out.exists = true;
    out.isDirectory = S_ISDIR(st.st_mode);
    out.isSymlink = S_ISLNK(st.st_mode);
    out.size = static_cast<uint64_t>(st.st_size);
    return out;
}

Status PosixEnv::syncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {ErrorCode::IoError, sysError("Cannot open folder", folder)};
    const int rc = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    // Some file systems (network shares among them) cannot sync a folder: that is no failure.
    if (rc != 0 && errno != EINVAL && errno != ENOTSUP)
        return {ErrorCode::IoError, sysError("Cannot flush folder", folder)};
    return {};
}

void PosixEnv::waitBeforeRetry(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
}

}  // namespace kelvora::dbf
