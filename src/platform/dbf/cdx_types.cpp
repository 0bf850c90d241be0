// Key lists for bulk builds: sorting and thinning to one entry per key.
#include "platform/dbf/cdx_types.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/dbf/parallel_work.h"

namespace kelvora::dbf {

void CdxKeyList::add(std::string_view key, uint32_t recno, char pad) {
    const size_t n = std::min<size_t>(key.size(), keyLength_);
    keys_.append(key.data(), n);
    keys_.append(keyLength_ - n, pad);
    recnos_.push_back(recno);
}

bool CdxKeyList::sorted() const {
    for (size_t i = 1; i < size(); ++i) {
        const int c = key(i - 1).compare(key(i));
        if (c > 0 || (c == 0 && recnos_[i - 1] > recnos_[i])) return false;
    }
    return true;
}

namespace {

// A key list entry while sorting: the first 16 key bytes as two big-endian numbers, the record
// number, and where the entry stood.
struct SortItem {
    uint64_t head[2];
    uint32_t recno;
    uint32_t index;
};

constexpr size_t kMaxRadixPasses = 16;
constexpr size_t kParallelGather = 200'000;  // sorted lists this long are gathered ...
constexpr size_t kGatherThreads = 4;         // ... in this many slices at once

// Sorts by key bytes, then record number, one byte at a time from the least significant (a stable
// counting sort per byte); bytes that are the same in every entry cost nothing. False (nothing
// done) when that would take more passes than a comparison sort is worth.
bool radixSort(std::vector<SortItem>& items, const std::string& keys, uint16_t keyLength,
               bool recnosAscending) {
    const size_t n = items.size();
    const size_t recnoDigits = recnosAscending ? 0 : 4;
    // Digits, least significant first: the record number's bytes (unless the entries already
    // stand in record order, which a stable sort keeps), then the key's bytes from the last.
    // Which digits differ anywhere: each entry's bytes against the first entry's.
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(keys.data());
    std::vector<unsigned char> differs(keyLength, 0);
    uint32_t recnoDiffers = 0;
    for (size_t i = 1; i < n; ++i) {
        const unsigned char* k = keyBytes + i * keyLength;
        for (size_t p = 0; p < keyLength; ++p)
            differs[p] |= static_cast<unsigned char>(k[p] ^ keyBytes[p]);
        recnoDiffers |= items[i].recno ^ items[0].recno;
    }
    std::vector<size_t> passes;
    for (size_t d = 0; d < recnoDigits; ++d)
        if (((recnoDiffers >> (8 * d)) & 0xFF) != 0) passes.push_back(d);
    for (size_t p = keyLength; p-- > 0;)
        if (differs[p] != 0) passes.push_back(recnoDigits + keyLength - 1 - p);
    if (passes.size() > kMaxRadixPasses) return false;
    // One counting pass for all the digits that differ.
    std::vector<std::array<uint32_t, 256>> counts(passes.size());
    for (auto& c : counts)
        c.fill(0);
    for (size_t i = 0; i < n; ++i) {
        const SortItem& it = items[i];
        for (size_t q = 0; q < passes.size(); ++q) {
            const size_t d = passes[q];
            unsigned v = 0;
            if (d < recnoDigits) {
                v = (it.recno >> (8 * d)) & 0xFF;
            } else {
                const size_t p = recnoDigits + keyLength - 1 - d;
                v = keyBytes[i * keyLength + p];
            }
            ++counts[q][v];
        }
    }
    std::vector<SortItem> other(n);
    for (size_t q = 0; q < passes.size(); ++q) {
        const size_t d = passes[q];
        std::array<size_t, 256> at{};
        size_t sum = 0;
        for (size_t v = 0; v < 256; ++v) {
            at[v] = sum;
            sum += counts[q][v];
        }
        if (d < recnoDigits) {
            const unsigned shift = static_cast<unsigned>(8 * d);
            for (const SortItem& it : items)
                other[at[(it.recno >> shift) & 0xFF]++] = it;
        } else {
            const size_t p = recnoDigits + keyLength - 1 - d;  // key byte position
            if (p < 16) {
                const unsigned shift = static_cast<unsigned>(8 * (7 - p % 8));
                const size_t h = p / 8;
                for (const SortItem& it : items)
                    other[at[(it.head[h] >> shift) & 0xFF]++] = it;
            } else {
                for (const SortItem& it : items)
                    other[at[keyBytes[size_t{it.index} * keyLength + p]]++] = it;
            }
        }
        items.swap(other);
    }
    return true;
}

}  // namespace

void CdxKeyList::sort() {
    if (sorted()) return;
    std::vector<SortItem> items(size());
    bool recnosAscending = true;
    for (size_t i = 0; i < size(); ++i) {
        const char* k = keys_.data() + i * keyLength_;
        SortItem& item = items[i];
        for (size_t h = 0; h < 2; ++h) {
            uint64_t v = 0;
            for (size_t b = 8 * h; b < 8 * h + 8; ++b)
                v = (v << 8) | (b < keyLength_ ? static_cast<unsigned char>(k[b]) : 0u);
            item.head[h] = v;
        }
        item.recno = recnos_[i];
        item.index = static_cast<uint32_t>(i);
        if (i > 0 && recnos_[i - 1] > recnos_[i]) recnosAscending = false;
    }
    if (!radixSort(items, keys_, keyLength_, recnosAscending))
        std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
            if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
            if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
            if (keyLength_ > 16) {
                const int c = key(a.index).substr(16).compare(key(b.index).substr(16));
                if (c != 0) return c < 0;
            }
            return a.recno < b.recno;
        });
    std::string keys(keys_.size(), '\0');
    std::vector<uint32_t> recnos(size());
    // The entries in their new order, gathered in slices side by side when there are many (each
    // slice writes only its own part of the output).
    const size_t slices = items.size() >= kParallelGather ? kGatherThreads : 1;
    const size_t per = (items.size() + slices - 1) / slices;
    runInParallel(slices, kGatherThreads, [&](size_t part) {
        const size_t end = std::min(items.size(), (part + 1) * per);
        for (size_t i = part * per; i < end; ++i) {
            std::memcpy(keys.data() + i * keyLength_,
                        keys_.data() + size_t{items[i].index} * keyLength_, keyLength_);
            recnos[i] = recnos_[items[i].index];
        }
    });
    keys_ = std::move(keys);
    recnos_ = std::move(recnos);
}

void CdxKeyList::keepFirstOfEachKey() {
    size_t out = 0;
    for (size_t i = 0; i < size(); ++i) {
        if (out > 0 && key(out - 1) == key(i)) continue;
        if (out != i) {
            std::memmove(keys_.data() + out * keyLength_, keys_.data() + i * keyLength_,
                         keyLength_);
            recnos_[out] = recnos_[i];
        }
        ++out;
    }
    keys_.resize(out * keyLength_);
    recnos_.resize(out);
}

}  // namespace kelvora::dbf
