#include "engine/written_paths.h"

namespace zev {

std::uint64_t WrittenPaths::Fingerprint(std::wstring_view path) {
    // FNV-1a over the UTF-16 units, then a final mix so that the low bits (the slot) depend on all of it.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t unit : path) {
        hash ^= static_cast<std::uint16_t>(unit);
        hash *= 1099511628211ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash == 0 ? 1 : hash;
}

bool WrittenPaths::Find(std::uint64_t fingerprint) const {
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = fingerprint & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == fingerprint)
            return true;
        if (slots_[slot] == 0)
            return false;
    }
}

void WrittenPaths::Place(std::uint64_t fingerprint) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = fingerprint & mask;
    while (slots_[slot] != 0)
        slot = (slot + 1) & mask;
    slots_[slot] = fingerprint;
}

void WrittenPaths::insert(std::wstring_view upperPath) {
    const std::uint64_t fingerprint = Fingerprint(upperPath);
    if (Find(fingerprint))
        return;
    // At most half full, so that a search meets a free slot soon.
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<std::uint64_t> old(slots_.empty() ? 64 : slots_.size() * 2, 0);
        old.swap(slots_);
        for (const std::uint64_t kept : old) {
            if (kept != 0)
                Place(kept);
        }
    }
    Place(fingerprint);
    ++count_;
}

bool WrittenPaths::MayHold(std::wstring_view upperPath) const {
    return Find(Fingerprint(upperPath));
}

} // namespace zev
