/*
 * Maps an account name as written to what system calls get and what the log shows: listed group
 * names go to their identifiers, "CURRENT USER" to a user taken from the context, anything else
 * passes through unchanged.
 */
#include "engine/account_names.h"

#include "core/text.h"

namespace zev {

MappedAccount MapAccount(const std::wstring& written, const AccountContext& context) {
    static constexpr struct {
        const wchar_t* name;
        const wchar_t* sid;
    } kWellKnown[] = {
        {L"ADMINISTRATORS", L"S-1-5-32-544"},
        {L"USERS", L"S-1-5-32-545"},
        {L"EVERYONE", L"S-1-1-0"},
        {L"AUTHENTICATED USERS", L"S-1-5-11"},
        {L"GUESTS", L"S-1-5-32-546"},
        {L"POWER USERS", L"S-1-5-32-547"},
    };
    // Matching ignores case, but the display keeps the name as written.
    const std::wstring upper = ToUpper(written);
    for (const auto& known : kWellKnown) {
        if (upper == known.name)
            return {known.sid, written};
    }
    if (upper == L"CURRENT USER") {
        const std::wstring loggedOn = Trim(context.loggedOnUser);
        // The logged-on user wins only for a standard-user install with a non-blank trimmed name.
        if (context.forStandardUser && !loggedOn.empty())
            return {loggedOn, L"Current User (Logged-On User: " + loggedOn + L")"};
        return {context.processUser, L"Current User (" + context.processUser + L")"};
    }
    return {written, written};
}

} // namespace zev
