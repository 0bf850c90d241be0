#pragma once
// The memo file (.FPT) of Visual FoxPro and FoxPro 2 tables.
//
// Layout: a 512-byte header (bytes 0-3 the next free block, big-endian; bytes 6-7 the block size,
// big-endian), then blocks. A memo starts at `block * blockSize` with an 8-byte header (type:
// 1 text, 0 picture/binary; data length; both big-endian) followed by its bytes, and occupies
// ceil((8 + length) / blockSize) whole blocks. Memos are binary-safe: nothing looks at the bytes.
//
// Like FoxPro, there is no free list: a rewritten memo stays in its blocks when the new value fits
// them, otherwise it goes to the next free block and the old blocks are dead space until pack.
//
// Allocation at the next free block in shared use happens under exclusive locks on byte 0 and
// then byte 0x40000000 of the memo file (kMemoHeaderLockByte, kMemoAllocLockByte: other xBase
// engines guard allocation with one or the other), with the next-free number re-read from the
// header while they are held and both released only after the new next-free number is written,
// so no two processes, of this engine or another, hand out the same blocks. An exclusively opened
// table buffers its appended blocks in memory until flush(), since nobody else can see the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/file.h"
#include "platform/dbf/status.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

inline constexpr uint64_t kMemoHeaderLockByte = 0;
inline constexpr uint64_t kMemoAllocLockByte = 0x40000000;
inline constexpr uint16_t kDefaultMemoBlockSize = 64;  // Visual FoxPro's default (SET BLOCKSIZE)
inline constexpr uint32_t kMemoHeaderSize = 512;

class MemoFile {
  public:
    MemoFile() = default;

    // Opens an existing memo file; a missing file or an invalid header is MemoInvalid (41).
    // `buffered` (exclusive use only) keeps appended blocks in memory until flush().
    [[nodiscard]] static Result<MemoFile> open(const std::string& path, File::Access access,
                                               bool buffered);
    // Opens a dBASE III memo file (.DBT: 512-byte blocks, each memo ended by 0x1A 0x1A) for
    // reading; writing to it is refused (Unsupported).
    [[nodiscard]] static Result<MemoFile> openDbaseIII(const std::string& path,
                                                       File::Access access);
    // For salvage by the repair: opens a memo file whose header does not read for reading with the
    // given block size, whatever the header says.
    [[nodiscard]] static Result<MemoFile> openForSalvage(const std::string& path,
                                                         uint16_t blockSize);
    // Creates a new, empty memo file (fails with AlreadyExists if the path exists).
    [[nodiscard]] static Result<MemoFile> create(const std::string& path,
                                                 uint16_t blockSize = kDefaultMemoBlockSize);

    [[nodiscard]] bool isOpen() const noexcept { return file_.isOpen(); }
    [[nodiscard]] uint32_t blockSize() const noexcept { return blockSize_; }
    [[nodiscard]] bool isDbaseIII() const noexcept { return dbaseIII_; }
    [[nodiscard]] const std::string& path() const noexcept { return file_.path(); }

    // The memo starting at `block`; block 0 is the empty memo. A block or a length beyond the end
    // of the file is refused with MemoInvalid, never read.
    [[nodiscard]] Result<Bytes> read(uint32_t block) const;

    // Stores `data` and returns the block it starts at (0 for empty data). Reuses the blocks of
    // `oldBlock` when the data fits them, else allocates at the next free block.
    [[nodiscard]] Result<uint32_t> write(uint32_t oldBlock, std::string_view data);

    // Writes buffered blocks and the header; with `sync` also asks for stable storage.
    [[nodiscard]] Status flush(bool sync);
    // Empties the file down to its header (zap).
    [[nodiscard]] Status clear();
    void close() noexcept;

  private:
    [[nodiscard]] Result<uint64_t> fileEnd() const;
    [[nodiscard]] Result<Bytes> readDbaseIII(uint32_t block) const;
    [[nodiscard]] Status readBytes(uint64_t offset, char* out, size_t size) const;
    [[nodiscard]] Status writeBytes(uint64_t offset, std::string_view data);
    // Every write to the file goes through here, so the cached size and read window stay true.
    [[nodiscard]] Status writeFile(uint64_t offset, const char* data, size_t size);
    // Up to `size` bytes at `offset` (fewer at the end); from the read window when it has them.
    [[nodiscard]] Result<size_t> readUpTo(uint64_t offset, char* out, size_t size) const;
    [[nodiscard]] Result<uint32_t> usedBlocks(uint32_t block) const;
    [[nodiscard]] Result<uint32_t> readNextFree() const;
    [[nodiscard]] Status writeNextFree(uint32_t next);
    [[nodiscard]] uint32_t blocksFor(size_t length) const noexcept {
        return static_cast<uint32_t>((8 + length + blockSize_ - 1) / blockSize_);
    }

    File file_;
    uint32_t blockSize_ = kDefaultMemoBlockSize;
    bool buffered_ = false;
    bool dbaseIII_ = false;
    // Exclusive use: the next free block as known in memory, and appended blocks not yet written.
    uint32_t nextFree_ = 0;
    uint64_t pendingStart_ = 0;
    std::string pending_;
    bool headerDirty_ = false;
    // Exclusive use: the file's size (nobody else can change it) and a window of file bytes read
    // ahead, so a scan reads its memos with one system call per window instead of three per memo.
    uint64_t fileSize_ = 0;
    mutable std::string window_;
    mutable uint64_t windowStart_ = 0;
    // Exclusive use: aligned blocks of the file kept for reads that jump about (an ordered walk
    // comes back to memos next to the ones it read a moment ago); slot = block % slot count.
    mutable std::string blocks_;
    mutable std::vector<uint64_t> blockTags_;
    mutable uint64_t lastReadAt_ = 0;  // where the last read from the file or blocks began
    // Reads [offset, offset + size) through the blocks; false when a block is cut short by the
    // end of the file (nothing copied then).
    [[nodiscard]] Result<bool> readThroughBlocks(uint64_t offset, char* out, size_t size) const;
    void dropBlocks(uint64_t offset, size_t size) const noexcept;
};

}  // namespace kelvora::dbf
