#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/index_iterator.h"

namespace zev {

// One entry of <INSTALL>: a file (or a folder and a pattern) and where it goes.
struct InstallEntry {
    std::wstring source; // full source path; may carry "<RECURSIVE>"
    std::wstring target; // full target path, or folder and the source's pattern
    std::int16_t errorMode = 1;
    std::int16_t overwriteMode = 0;
    std::int16_t registrationMode = 0; // 0 default, 1 <NOREG>, 2 <REG32>, 3 <REG64>
};

// The entries of <INSTALL>, held compactly: every source and target in one text, and the folder the
// sources share (the package's own) once. A package of many files would otherwise hold two separate
// strings per entry for the whole run. An entry is handed out as a copy; a change is put back whole.
class InstallEntryList {
public:
    InstallEntryList() = default;
    // Sources that begin with `sourceRoot` keep only the rest.
    explicit InstallEntryList(std::wstring sourceRoot) : sourceRoot_(std::move(sourceRoot)) {}
    InstallEntryList(std::initializer_list<InstallEntry> entries);

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    InstallEntry operator[](std::size_t index) const;
    InstallEntry front() const { return (*this)[0]; }

    void push_back(const InstallEntry& entry);
    // Room for `count` entries of `characters` characters of text in all.
    void reserve(std::size_t count, std::size_t characters);
    // Replaces one entry (its old text stays unused: meant for a few entries, not all).
    void Set(std::size_t index, const InstallEntry& entry);
    // Changes every entry, the list written anew.
    void UpdateEach(const std::function<void(InstallEntry&)>& update);

    using Iterator = IndexIterator<InstallEntryList, InstallEntry>;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, records_.size()}; }

private:
    struct Record {
        std::uint32_t offset = 0; // the source's rest, then the target, in text_
        std::uint32_t sourceLength = 0;
        std::uint32_t targetLength = 0;
        std::int16_t errorMode = 1;
        std::int16_t overwriteMode = 0;
        std::int16_t registrationMode = 0;
        bool rooted = false; // the source is sourceRoot_ and the rest
    };
    Record Store(const InstallEntry& entry);

    std::wstring sourceRoot_;
    std::wstring text_;
    std::vector<Record> records_;
};

} // namespace zev
