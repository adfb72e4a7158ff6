/*
 * Stores paths front-coded in one text buffer. Each record gives where its kept part ends and how
 * many leading characters it takes over from the previous path, and every sixteenth entry is kept
 * whole. Reading rebuilds forward from the last whole entry, and appending compares against the
 * rebuilt last path.
 */
#include "core/path_list.h"

#include <algorithm>
#include <utility>

namespace zev {

PathList::PathList(std::initializer_list<std::wstring_view> paths) {
    for (const std::wstring_view path : paths)
        push_back(path);
}

std::wstring PathList::operator[](std::size_t index) const {
    const std::wstring_view text(text_);
    // Index 37 starts from the whole entry 32 and applies 33 to 37, so at most 15 steps are
    // needed.
    const std::size_t whole = index - index % kWholeEvery;
    std::wstring path(text.substr(StartOf(whole), records_[whole].end - StartOf(whole)));
    for (std::size_t i = whole + 1; i <= index; ++i) {
        // The previous path is cut to its shared head, and this entry's kept part then follows it.
        path.resize(records_[i].shared);
        path.append(text.substr(StartOf(i), records_[i].end - StartOf(i)));
    }
    return path;
}

void PathList::push_back(std::wstring_view path) {
    Record record;
    // Entries at multiples of 16 keep shared at 0, so they stand alone.
    if (records_.size() % kWholeEvery != 0) {
        const std::wstring before = back();
        // The shared count is 16-bit, so it is capped at 0xFFFF.
        const std::size_t most = std::min({before.size(), path.size(), std::size_t{0xFFFF}});
        while (record.shared < most && before[record.shared] == path[record.shared])
            ++record.shared;
    }
    text_.append(path.substr(record.shared));
    record.end = static_cast<std::uint32_t>(text_.size());
    records_.push_back(record);
}

void PathList::pop_back() {
    records_.pop_back();
    // The text is cut back to where the removed entry began, which is the end of the new last
    // entry, or 0 when none is left.
    text_.resize(StartOf(records_.size()));
}

void PathList::clear() {
    records_.clear();
    text_.clear();
}

void PathList::EraseIf(const std::function<bool(const std::wstring&)>& remove) {
    PathList kept;
    // The list is rebuilt because removing a path changes what the next one can share.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        std::wstring path = (*this)[i];
        if (!remove(path))
            kept.push_back(path);
    }
    *this = std::move(kept);
}

} // namespace zev
