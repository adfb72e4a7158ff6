// The run's identity through the seam of the system's answers: the situations Wine cannot show, since it
// always runs an elevated administrator.
#include <gtest/gtest.h>

#include <map>

#include "platform/identity_rules.h"

namespace zev {
namespace {

// These are the answers of an elevated administrator whose own account is logged on. Each case
// overrides only the fields it names, and the designated initializers leave the rest at these
// defaults.
struct Answers {
    std::optional<std::wstring> samName = L"PC\\admin";
    std::map<std::wstring, std::wstring> environment = {{L"USERDOMAIN", L"PC"}, {L"USERNAME", L"admin"}};
    AdminGroup adminGroup = AdminGroup::Enabled;
    std::optional<std::wstring> computerSystemUser = L"PC\\admin";
    // An account missing from this map gets nullopt, the unknown level that TestLoggedOnUserAdmin
    // reports as 2.
    std::map<std::wstring, std::optional<bool>> administrators = {{L"PC\\admin", true},
                                                                  {L"PC\\alice", false}};
};

class FakeProbe : public IdentityProbe {
public:
    explicit FakeProbe(Answers answers) : a_(std::move(answers)) {}
    std::optional<std::wstring> SamCompatibleName() override { return a_.samName; }
    std::wstring EnvironmentValue(const wchar_t* name) override {
        const auto found = a_.environment.find(name);
        return found == a_.environment.end() ? L"" : found->second;
    }
    AdminGroup AdministratorsGroup() override { return a_.adminGroup; }
    std::optional<std::wstring> ComputerSystemUserName() override { return a_.computerSystemUser; }
    std::optional<bool> AccountIsAdministrator(const std::wstring& domain,
                                               const std::wstring& user) override {
        // Records the last domain and user asked, joined by |, so a test can see how a name was
        // split.
        asked = domain + L"|" + user;
        const auto found = a_.administrators.find(domain + L"\\" + user);
        return found == a_.administrators.end() ? std::nullopt : found->second;
    }
    std::wstring asked;

private:
    Answers a_;
};

// isLOAdmin is 1 for an administrator, 0 for another account and 2 when the level is unknown, as
// the expected cases show.
struct Identity {
    std::wstring processUser;
    bool isAdmin;
    std::wstring loggedOnUser;
    bool found;
    int isLOAdmin;
};

// Runs the four lookups in order over one probe. The logged-on user found here is then tested for
// administrator rights, and found is filled in by FindLoggedOnUser.
Identity Find(Answers answers) {
    FakeProbe probe(std::move(answers));
    Identity identity;
    identity.processUser = FindProcessUser(probe);
    identity.isAdmin = CountsAsAdministrator(probe.AdministratorsGroup());
    identity.loggedOnUser = FindLoggedOnUser(probe, identity.found);
    identity.isLOAdmin = TestLoggedOnUserAdmin(probe, identity.loggedOnUser);
    return identity;
}

// Only an Enabled group counts as administrator. The process user falls back to
// USERDOMAIN\USERNAME when the system gives no name, and becomes empty when there is no domain. A
// logged-on name of three parts drops its first part only when that part equals the second in any
// case. A failed query leaves found false, while an empty name still counts as found, and any name
// that cannot be checked gives level 2.
TEST(Identity, WhoRunsSetupAndWhoIsLoggedOn) {
    const struct {
        const char* situation;
        Answers answers;
        Identity identity;
    } cases[] = {
        {"elevated administrator, or UAC off: the group is enabled",
         {},
         {L"PC\\admin", true, L"PC\\admin", true, 1}},
        {"administrator that UAC filtered: the group is for deny only",
         {.adminGroup = AdminGroup::DenyOnly},
         {L"PC\\admin", false, L"PC\\admin", true, 1}},
        {"standard user",
         {.samName = L"PC\\alice", .adminGroup = AdminGroup::Absent, .computerSystemUser = L"PC\\alice"},
         {L"PC\\alice", false, L"PC\\alice", true, 0}},
        {"disabled group",
         {.adminGroup = AdminGroup::Disabled},
         {L"PC\\admin", false, L"PC\\admin", true, 1}},
        {"administrator elevated for a standard user",
         {.computerSystemUser = L"PC\\alice"},
         {L"PC\\admin", true, L"PC\\alice", true, 0}},
        {"the account's level cannot be asked",
         {.computerSystemUser = L"DOMAIN\\bob"},
         {L"PC\\admin", true, L"DOMAIN\\bob", true, 2}},
        {"the management query failed",
         {.computerSystemUser = std::nullopt},
         {L"PC\\admin", true, L"", false, 2}},
        {"nobody at the console", {.computerSystemUser = L""}, {L"PC\\admin", true, L"", true, 2}},
        {"a name of three parts whose first two are the same",
         {.computerSystemUser = L"pc\\PC\\alice"},
         {L"PC\\admin", true, L"PC\\alice", true, 0}},
        {"a name of three different parts stays",
         {.computerSystemUser = L"A\\B\\c"},
         {L"PC\\admin", true, L"A\\B\\c", true, 2}},
        {"the account name is unknown to the system: the environment's",
         {.samName = std::nullopt, .environment = {{L"USERDOMAIN", L"WORK"}, {L"USERNAME", L"carol"}}},
         {L"WORK\\carol", true, L"PC\\admin", true, 1}},
        {"... and no domain in the environment either",
         {.samName = std::nullopt, .environment = {{L"USERNAME", L"carol"}}},
         {L"", true, L"PC\\admin", true, 1}},
        {"a name is cut at its first NUL",
         {.samName = std::wstring(L"PC\\admin\0junk", 13),
          .computerSystemUser = std::wstring(L"PC\\alice\0x", 10)},
         {L"PC\\admin", true, L"PC\\alice", true, 0}},
    };
    for (const auto& c : cases) {
        const Identity found = Find(c.answers);
        EXPECT_EQ(found.processUser, c.identity.processUser) << c.situation;
        EXPECT_EQ(found.isAdmin, c.identity.isAdmin) << c.situation;
        EXPECT_EQ(found.loggedOnUser, c.identity.loggedOnUser) << c.situation;
        EXPECT_EQ(found.found, c.identity.found) << c.situation;
        EXPECT_EQ(found.isLOAdmin, c.identity.isLOAdmin) << c.situation;
    }
}

// The name is split at its backslash into domain and user. With no backslash the domain is empty
// and the whole name is the user.
TEST(Identity, AccountLevelIsAskedOfTheDomainPart) {
    FakeProbe probe(Answers{});
    EXPECT_EQ(TestLoggedOnUserAdmin(probe, L"PC\\alice"), 0);
    EXPECT_EQ(probe.asked, L"PC|alice");
    TestLoggedOnUserAdmin(probe, L"alice");
    EXPECT_EQ(probe.asked, L"|alice");
}

} // namespace
} // namespace zev
