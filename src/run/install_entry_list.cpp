/*
 * Stores each entry as a Record of offsets and lengths into one shared text plus its three modes,
 * and rebuilds a full InstallEntry on every read, so callers change entries only through Set or
 * UpdateEach.
 */
#include "run/install_entry_list.h"

#include <utility>

namespace zev {

InstallEntryList::InstallEntryList(std::initializer_list<InstallEntry> entries) {
    for (const InstallEntry& entry : entries)
        push_back(entry);
}

InstallEntry InstallEntryList::operator[](std::size_t index) const {
    const Record& record = records_[index];
    const std::wstring_view text(text_);
    InstallEntry entry;
    const std::wstring_view rest = text.substr(record.offset, record.sourceLength);
    if (record.rooted) {
        entry.source.reserve(sourceRoot_.size() + rest.size());
        entry.source = sourceRoot_;
    }
    entry.source += rest;
    entry.target = text.substr(record.offset + record.sourceLength, record.targetLength);
    entry.errorMode = record.errorMode;
    entry.overwriteMode = record.overwriteMode;
    entry.registrationMode = record.registrationMode;
    return entry;
}

InstallEntryList::Record InstallEntryList::Store(const InstallEntry& entry) {
    Record record;
    std::wstring_view source(entry.source);
    // The prefix test is case-sensitive and an empty root roots nothing, so a list built from an
    // initializer list keeps every source whole.
    record.rooted = !sourceRoot_.empty() && source.starts_with(sourceRoot_);
    if (record.rooted)
        source.remove_prefix(sourceRoot_.size());
    // Example: with root C:\Pkg, source C:\Pkg\a.dll and target D:\App\a.dll append \a.dll then
    // D:\App\a.dll to text_, giving sourceLength 6 and targetLength 12; a read puts C:\Pkg back in
    // front.
    record.offset = static_cast<std::uint32_t>(text_.size());
    record.sourceLength = static_cast<std::uint32_t>(source.size());
    record.targetLength = static_cast<std::uint32_t>(entry.target.size());
    text_.append(source);
    text_.append(entry.target);
    record.errorMode = entry.errorMode;
    record.overwriteMode = entry.overwriteMode;
    record.registrationMode = entry.registrationMode;
    return record;
}

void InstallEntryList::push_back(const InstallEntry& entry) {
    records_.push_back(Store(entry));
}

void InstallEntryList::reserve(std::size_t count, std::size_t characters) {
    records_.reserve(count);
    text_.reserve(characters);
}

void InstallEntryList::Set(std::size_t index, const InstallEntry& entry) {
    records_[index] = Store(entry);
}

void InstallEntryList::UpdateEach(const std::function<void(InstallEntry&)>& update) {
    // A fresh list with the same root drops the text that Set left unused; the current text size
    // serves only as an estimate for the reserve.
    InstallEntryList changed(sourceRoot_);
    changed.reserve(records_.size(), text_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        InstallEntry entry = (*this)[i];
        update(entry);
        changed.push_back(entry);
    }
    *this = std::move(changed);
}

} // namespace zev
