// Key lists for bulk builds: sorting and thinning to one entry per key.
#include "platform/dbf/cdx_types.h"

#include <algorithm>
#include <cstring>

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

void CdxKeyList::sort() {
    if (sorted()) return;
    // Sort (first eight key bytes as a big-endian number, position) and break ties on the rest,
    // so most comparisons are one integer compare.
    struct Item {
        uint64_t head;
        uint32_t index;
    };
    std::vector<Item> items(size());
    const size_t headBytes = std::min<size_t>(8, keyLength_);
    for (size_t i = 0; i < size(); ++i) {
        uint64_t head = 0;
        const char* k = keys_.data() + i * keyLength_;
        for (size_t b = 0; b < 8; ++b)
            head = (head << 8) | (b < headBytes ? static_cast<unsigned char>(k[b]) : 0u);
        items[i] = {head, static_cast<uint32_t>(i)};
    }
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.head != b.head) return a.head < b.head;
        if (keyLength_ > 8) {
            const int c = key(a.index).substr(8).compare(key(b.index).substr(8));
            if (c != 0) return c < 0;
        }
        return recnos_[a.index] < recnos_[b.index];
    });
    std::string keys(keys_.size(), '\0');
    std::vector<uint32_t> recnos(size());
    for (size_t i = 0; i < items.size(); ++i) {
        std::memcpy(keys.data() + i * keyLength_,
                    keys_.data() + size_t{items[i].index} * keyLength_, keyLength_);
        recnos[i] = recnos_[items[i].index];
    }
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
