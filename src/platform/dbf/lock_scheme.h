#pragma once
// Where the record file's locks live: the Visual FoxPro byte-range scheme, so other engines that
// follow it (CodeBase, Harbour's VFP scheme) see our locks and we see theirs.
//
//   byte 0x7FFFFFFF              open lock: shared opens hold a read lock on it, an exclusive open
//                                a write lock, for as long as the table is open. So an exclusive
//                                open fails while anyone has the table open, and a shared open
//                                fails while someone holds it exclusively.
//   byte 0x7FFFFFFE              header lock ("record 0"): held while appending (count re-read,
//                                record + 0x1A + new count written, the new row's lock held
//                                meanwhile) and while checking the count.
//   byte 0x7FFFFFFE - n          record n lock (exclusive, length 1); record 1 is 0x7FFFFFFD.
//   [0x40000000, 0x7FFFFFFE]     file lock: start 0x40000000, length 0x3FFFFFFF, i.e. up to and
//                                including the header byte, so it conflicts with every record
//                                lock (records 1 .. 0x3FFFFFFE) and with the header lock.
//   [0x77FFFFFF, 0x7FFFFFFD]     another engine's file lock on an indexed table: every record
//                                byte but not the header byte. Our appends lock the new row as
//                                well as the header, so they wait for it.
//
// The bytes lie far beyond the data of any table this program keeps, so even mandatory-lock file
// servers let readers read locked rows. The locks are OFD locks (see file.h): they belong to the
// open table, so two opens of one table in one process exclude each other like two machines do.

#include <cstdint>

namespace kelvora::dbf::lock_scheme {

inline constexpr uint64_t kOpenByte = 0x7FFFFFFF;
inline constexpr uint64_t kHeaderByte = 0x7FFFFFFE;
inline constexpr uint64_t kFileLockStart = 0x40000000;
inline constexpr uint64_t kFileLockLength = kHeaderByte - kFileLockStart + 1;  // 0x3FFFFFFF
inline constexpr uint32_t kMaxLockableRecord = static_cast<uint32_t>(kHeaderByte - kFileLockStart);

[[nodiscard]] constexpr uint64_t recordByte(uint32_t recno) noexcept {
    return kHeaderByte - recno;
}

static_assert(kFileLockLength == 0x3FFFFFFF);
static_assert(recordByte(1) == 0x7FFFFFFD);
static_assert(recordByte(kMaxLockableRecord) == kFileLockStart);

}  // namespace kelvora::dbf::lock_scheme
