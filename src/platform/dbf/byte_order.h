#pragma once
// Little- and big-endian integers in file bytes. The record file is little-endian; the memo file's
// header and block headers are big-endian. memcpy keeps the reads free of alignment assumptions.

#include <bit>
#include <cstdint>
#include <cstring>

namespace kelvora::dbf {

namespace detail {
template <class T>
inline T load(const void* p) noexcept {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline T swapIf(T v, bool swap) noexcept {
    if (!swap) return v;
    T out = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        out = static_cast<T>((out << 8) | ((v >> (8 * i)) & 0xFF));
    return out;
}
}  // namespace detail

namespace le {
inline constexpr bool kSwap = std::endian::native != std::endian::little;
inline uint16_t u16(const void* p) noexcept {
    return detail::swapIf(detail::load<uint16_t>(p), kSwap);
}
inline uint32_t u32(const void* p) noexcept {
    return detail::swapIf(detail::load<uint32_t>(p), kSwap);
}
inline uint64_t u64(const void* p) noexcept {
    return detail::swapIf(detail::load<uint64_t>(p), kSwap);
}
inline void put16(void* p, uint16_t v) noexcept {
    v = detail::swapIf(v, kSwap);
    std::memcpy(p, &v, sizeof v);
}
inline void put32(void* p, uint32_t v) noexcept {
    v = detail::swapIf(v, kSwap);
    std::memcpy(p, &v, sizeof v);
}
inline void put64(void* p, uint64_t v) noexcept {
    v = detail::swapIf(v, kSwap);
    std::memcpy(p, &v, sizeof v);
}
}  // namespace le

namespace be {
inline constexpr bool kSwap = std::endian::native != std::endian::big;
inline uint16_t u16(const void* p) noexcept {
    return detail::swapIf(detail::load<uint16_t>(p), kSwap);
}
inline uint32_t u32(const void* p) noexcept {
    return detail::swapIf(detail::load<uint32_t>(p), kSwap);
}
inline void put16(void* p, uint16_t v) noexcept {
    v = detail::swapIf(v, kSwap);
    std::memcpy(p, &v, sizeof v);
}
inline void put32(void* p, uint32_t v) noexcept {
    v = detail::swapIf(v, kSwap);
    std::memcpy(p, &v, sizeof v);
}
}  // namespace be

}  // namespace kelvora::dbf
