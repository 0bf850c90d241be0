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
    // Sort items carrying the first 16 key bytes as two big-endian numbers and the record
    // number, so keys up to 16 bytes compare without touching the key buffer.
    struct Item {
        uint64_t head[2];
        uint32_t recno;
        uint32_t index;
    };
    std::vector<Item> items(size());
    for (size_t i = 0; i < size(); ++i) {
        const char* k = keys_.data() + i * keyLength_;
        Item& item = items[i];
        for (size_t h = 0; h < 2; ++h) {
            uint64_t v = 0;
            for (size_t b = 8 * h; b < 8 * h + 8; ++b)
                v = (v << 8) | (b < keyLength_ ? static_cast<unsigned char>(k[b]) : 0u);
            item.head[h] = v;
        }
        item.recno = recnos_[i];
        item.index = static_cast<uint32_t>(i);
    }
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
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
