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

// A list of paths held compactly: each path keeps only what differs from the one before it (files
// copied one after another share their folder), with a whole path every few entries so that any one is
// found quickly. A package of many files costs some 20 bytes a file instead of a string each. Paths are
// handed out as copies.
class PathList {
public:
    PathList() = default;
    PathList(std::initializer_list<std::wstring_view> paths);

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    std::wstring operator[](std::size_t index) const;
    std::wstring back() const { return (*this)[records_.size() - 1]; }

    void push_back(std::wstring_view path);
    void pop_back();
    void clear();
    // Takes off every path `remove` is true for; the others keep their order.
    void EraseIf(const std::function<bool(const std::wstring&)>& remove);

    using Iterator = IndexIterator<PathList, std::wstring>;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, records_.size()}; }

private:
    // Every this many entries a path is kept whole.
    static constexpr std::size_t kWholeEvery = 16;

    struct Record {
        std::uint32_t end = 0;    // where the kept part ends in text_
        std::uint16_t shared = 0; // characters taken over from the path before
    };
    std::size_t StartOf(std::size_t index) const { return index == 0 ? 0 : records_[index - 1].end; }

    std::wstring text_;
    std::vector<Record> records_;
};

} // namespace zev
