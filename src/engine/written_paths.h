#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zev {

// The files this run wrote, kept as 64-bit fingerprints of their upper-cased paths: some 20 bytes a
// file however long its path. A path never inserted is never reported; one that is may share its
// fingerprint with another, so a "maybe" is confirmed on the disk.
class WrittenPaths {
public:
    // Named as a standard set's, which it stands in for.
    void insert(std::wstring_view upperPath);
    bool MayHold(std::wstring_view upperPath) const;

private:
    static std::uint64_t Fingerprint(std::wstring_view path);
    void Place(std::uint64_t fingerprint);
    bool Find(std::uint64_t fingerprint) const;

    std::vector<std::uint64_t> slots_; // open addressing; 0 marks a free slot
    std::size_t count_ = 0;
};

} // namespace zev
