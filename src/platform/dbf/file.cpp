#include "file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvora::dbf {

namespace {

std::string sysError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Result<File> File::open(const std::string& path, Access access) {
    int flags = (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        ErrorCode code = errno == ENOENT ? ErrorCode::NotFound : ErrorCode::IoError;
        return Result<File>(code, sysError("Cannot open", path));
    }
    File f;
    f.fd_ = fd;
    f.path_ = path;
    return f;
}

Result<File> File::create(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        ErrorCode code = errno == EEXIST ? ErrorCode::AlreadyExists : ErrorCode::IoError;
        return Result<File>(code, sysError("Cannot create", path));
    }
    File f;
    f.fd_ = fd;
    f.path_ = path;
    return f;
}

void File::close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Result<size_t> File::readAt(uint64_t offset, void* data, size_t size) const {
    size_t done = 0;
    auto* out = static_cast<char*>(data);
    while (done < size) {
        ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Result<size_t>(ErrorCode::IoError, sysError("Cannot read", path_));
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

Status File::readExactly(uint64_t offset, void* data, size_t size) const {
    auto got = readAt(offset, data, size);
    if (!got) return got.status();
    if (*got != size) return {ErrorCode::TableDamaged, "Unexpected end of file in " + path_};
    return {};
}

Status File::writeAt(uint64_t offset, const void* data, size_t size) {
    size_t done = 0;
    const auto* in = static_cast<const char*>(data);
    while (done < size) {
        ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return {ErrorCode::IoError, sysError("Cannot write", path_)};
        }
        done += static_cast<size_t>(n);
    }
    return {};
}

Result<uint64_t> File::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Result<uint64_t>(ErrorCode::IoError, sysError("Cannot stat", path_));
    return static_cast<uint64_t>(st.st_size);
}

Status File::truncate(uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return {ErrorCode::IoError, sysError("Cannot truncate", path_)};
    return {};
}

Status File::sync() {
    if (::fdatasync(fd_) != 0) return {ErrorCode::IoError, sysError("Cannot flush", path_)};
    return {};
}

Status File::lock(uint64_t start, uint64_t length, LockKind kind, LockWait wait) {
    struct flock fl {};
    fl.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required for OFD locks
    const int cmd = wait == LockWait::UntilGranted ? F_OFD_SETLKW : F_OFD_SETLK;
    while (::fcntl(fd_, cmd, &fl) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES)
            return {ErrorCode::LockRefused, "Lock refused on " + path_};
        return {ErrorCode::IoError, sysError("Cannot lock", path_)};
    }
    return {};
}

void File::unlock(uint64_t start, uint64_t length) noexcept {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

}  // namespace kelvora::dbf
