/*
 * Owns one file descriptor and passes each operation on it to the Env that opened it. open and
 * create are the ways to get an open File; a moved-from or closed one holds -1, which close and
 * unlock accept as nothing to do. Failures come back as Status or Result.
 */
#include "file.h"

namespace kelvora::dbf {

File::~File() {
    close();
}

File::File(File&& other) noexcept
    : env_(other.env_), fd_(other.fd_), path_(std::move(other.path_)) {
    // The source gives up the descriptor, so its destructor does not close the file now owned
    // here.
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, while env_ still names the Env it belongs to.
        close();
        env_ = other.env_;
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Result<File> File::open(const std::string& path, Access access) {
    Env& env = Env::current();
    auto fd = env.openFile(path, access);
    if (!fd) return fd.status();
    File f;
    // The Env is remembered, so later calls reach the one that issued the descriptor even if the
    // current Env changes.
    f.env_ = &env;
    f.fd_ = *fd;
    f.path_ = path;
    return f;
}

Result<File> File::create(const std::string& path) {
    Env& env = Env::current();
    auto fd = env.createFile(path);
    if (!fd) return fd.status();
    File f;
    f.env_ = &env;
    f.fd_ = *fd;
    f.path_ = path;
    return f;
}

void File::close() noexcept {
    if (fd_ >= 0) {
        env_->closeFile(fd_);
        // Resetting to -1 makes a second close, such as the destructor's, harmless.
        fd_ = -1;
    }
}

Result<size_t> File::readAt(uint64_t offset, void* data, size_t size) const {
    return env_->readAt(fd_, path_, offset, data, size);
}

Status File::readExactly(uint64_t offset, void* data, size_t size) const {
    auto got = readAt(offset, data, size);
    if (!got) return got.status();
    // A short read is an error here, unlike in readAt: 20 bytes got of 32 asked reports
    // TableDamaged.
    if (*got != size) return {ErrorCode::TableDamaged, "Unexpected end of file in " + path_};
    return {};
}

Status File::writeAt(uint64_t offset, const void* data, size_t size) {
    return env_->writeAt(fd_, path_, offset, data, size);
}

Result<uint64_t> File::size() const {
    return env_->fileSize(fd_, path_);
}

Status File::truncate(uint64_t size) {
    return env_->truncate(fd_, path_, size);
}

Status File::sync() {
    return env_->sync(fd_, path_);
}

Status File::lock(uint64_t start, uint64_t length, LockKind kind, LockWait wait) {
    return env_->lock(fd_, path_, start, length, kind, wait);
}

void File::unlock(uint64_t start, uint64_t length) noexcept {
    if (fd_ >= 0) env_->unlock(fd_, start, length);
}

}  // namespace kelvora::dbf
