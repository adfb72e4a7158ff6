#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/handles.h"

namespace zev::build {

// Replaces resources of a program file with BeginUpdateResourceW / UpdateResourceW /
// EndUpdateResourceW. Nothing reaches the file unless Commit succeeds; an update that is dropped
// (an error on the way) leaves the file as it was.
class ResourceUpdate {
public:
    explicit ResourceUpdate(const std::wstring& program);

    bool Started() const { return static_cast<bool>(update_); }
    // Adds or replaces one numbered resource in the neutral language, as the setup program's own
    // resources are tagged; the data must stay valid until Commit.
    bool Replace(const wchar_t* type, int number, std::string_view bytes);
    bool Commit();

private:
    struct DiscardTraits {
        using Type = HANDLE;
        static HANDLE Invalid() { return nullptr; }
        static void Close(HANDLE update) { EndUpdateResourceW(update, TRUE); }
    };
    platform::UniqueResource<DiscardTraits> update_;
};

// The bytes of a numbered resource as the program file holds it now (read without running it);
// false when it cannot be read.
bool ReadProgramResource(const std::wstring& program, const wchar_t* type, int number, std::string& bytes);

} // namespace zev::build
