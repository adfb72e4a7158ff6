/*
 * Starts a helper program that holds a file open until told to let go, coordinating with it
 * through two named manual-reset events: one the test sets to release the file, one it waits on to
 * learn the file is held. Alongside, it reads the rename operations Windows keeps for its next
 * start from the registry, checks whether any of them concern a path, and plays the restart that
 * carries them out.
 */
#include "harness/held_file.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "harness/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"

namespace zev::test {

namespace {
constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
}

// Both event names come from `name`, so two HeldFile objects with the same name share events; the
// holder receives the sharing word ("read" or "none"), the release event's name and the path as
// its arguments, and runs from C:\.
HeldFile::HeldFile(const std::wstring& path, bool letOthersRead, const std::wstring& name)
    : event_(L"ZEVTestHold-" + name), release_(CreateEventW(nullptr, TRUE, FALSE, event_.c_str())),
      held_(CreateEventW(nullptr, TRUE, FALSE, (event_ + L"-held").c_str())),
      holder_(JoinPath(FixtureFolder(), L"holder.exe"),
              std::wstring(letOthersRead ? L"read " : L"none ") + event_ + L" " + path, L"C:\\") {}

bool HeldFile::Held() {
    // False when the holder did not start or did not signal within 20 seconds.
    return holder_.Started() && WaitForSingleObject(held_.get(), 20000) == WAIT_OBJECT_0;
}

void HeldFile::Release() {
    SetEvent(release_.get());
    holder_.Wait(20000);
}

std::vector<std::pair<std::wstring, std::wstring>> PendingMoves() {
    std::vector<std::pair<std::wstring, std::wstring>> moves;
    const auto value = platform::ReadRegistryValue(HKEY_LOCAL_MACHINE, kSessionManager,
                                                   L"PendingFileRenameOperations", RegistryView::View64);
    if (!value)
        return moves;
    // The value is a run of NUL-terminated strings in source, target pairs; the loop only takes
    // complete pairs, and an empty source string yields no move.
    const std::wstring all(reinterpret_cast<const wchar_t*>(value->data.data()),
                           value->data.size() / sizeof(wchar_t));
    std::vector<std::wstring> strings = Split(all, L'\0');
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
        if (!strings[i].empty())
            moves.emplace_back(strings[i], strings[i + 1]);
    }
    return moves;
}

// Matching is a case-insensitive substring test on either end, so a path also matches moves whose
// source or target merely contains it.
bool Names(const std::vector<std::pair<std::wstring, std::wstring>>& moves, const std::wstring& path) {
    for (const auto& [from, to] : moves) {
        if (ContainsNoCase(from, path) || ContainsNoCase(to, path))
            return true;
    }
    return false;
}

void Restart() {
    const RunResult restart =
        RunProgram(JoinPath(platform::SystemSystemFolder(), L"wineboot.exe"), L"-r", L"C:\\");
    ASSERT_TRUE(restart.finished);
}

} // namespace zev::test
