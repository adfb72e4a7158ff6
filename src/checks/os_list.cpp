/*
 * Decides whether the running Windows matches a comma-separated list of system names, and merges
 * such lists. MatchesOsList upper-cases the list and tests each trimmed entry with EntryMatches.
 * EntryMatches checks the Windows 9x names first, then picks one NT family from the entry and
 * checks any "SP" suffix with ServicePackMatches. ALL64BIT and ALL32BIT are tested against the
 * whole list.
 */
#include "checks/os_list.h"

#include <algorithm>

#include "core/text.h"

namespace zev {

namespace {

bool Contains(const std::wstring& text, std::wstring_view what) {
    return text.find(what) != std::wstring::npos;
}

bool StartsWith(const std::wstring& text, std::wstring_view what) {
    return text.compare(0, what.size(), what) == 0;
}

// Windows 95, 98 and ME; everything newer runs on the NT platform.
bool IsNineX(const SystemInfo& s, int minor) {
    return s.PlatformId != 2 && s.OsMajor == 4 && s.OsMinor == minor;
}

bool Is(const SystemInfo& s, int major, int minor) {
    return s.OsMajor == major && s.OsMinor == minor;
}

bool IsWorkstation(const SystemInfo& s) {
    return s.ProductType == 1;
}

// An entry that names a service pack ("XPSP2") matches only that one; "0" means none.
bool ServicePackMatches(const std::wstring& entry, const SystemInfo& s, bool nt4) {
    const std::size_t at = entry.find(L"SP");
    if (at == std::wstring::npos)
        return true;
    // Systems other than NT4 compare the suffix as decimal text with ServicePackMajor, so "XPSP2"
    // matches 2 but not 3. NT4 reads the CSD text instead, where "SP6" needs "SERVICE PACK 6" in
    // it.
    const std::wstring pack = entry.substr(at + 2);
    if (!nt4)
        return pack == std::to_wstring(s.ServicePackMajor);
    const std::wstring csd = ToUpper(s.CsdVersion);
    if (pack == L"0")
        return !Contains(csd, L"SERVICE PACK");
    return Contains(csd, L"SERVICE PACK " + pack);
}

bool EntryMatches(const std::wstring& entry, const SystemInfo& s) {
    const std::wstring csd = ToUpper(s.CsdVersion);
    // A CSD text containing " B" or " C" sends minor-0 systems to 95BC instead of 95A.
    const bool csdBOrC = Contains(csd, L" B") || Contains(csd, L" C");
    if (entry == L"9XME" && (IsNineX(s, 0) || IsNineX(s, 3) || IsNineX(s, 10) || IsNineX(s, 90)))
        return true;
    if (entry == L"95" && IsNineX(s, 0))
        return true;
    if (Contains(entry, L"95A") && IsNineX(s, 0) && !csdBOrC)
        return true;
    if (Contains(entry, L"95BC") && ((IsNineX(s, 0) && csdBOrC) || IsNineX(s, 3)))
        return true;
    if (entry == L"98" && IsNineX(s, 10))
        return true;
    if (Contains(entry, L"98ORIG") && IsNineX(s, 10) && !Contains(csd, L" A"))
        return true;
    if (Contains(entry, L"98SE") && IsNineX(s, 10) && Contains(csd, L" A"))
        return true;
    if (Contains(entry, L"ME") && IsNineX(s, 90))
        return true;

    // The order of the branches matters because the tests are substrings or prefixes: 2008R2 comes
    // before 2008, 2012R2 before 2012 and 81 before 8. Otherwise "2008R2" would be read as 2008
    // and match a 6.0 server.
    bool named = false;
    bool nt4 = false;
    if (Contains(entry, L"NT4")) {
        named = s.PlatformId == 2 && Is(s, 4, 0);
        nt4 = true;
    } else if (Contains(entry, L"2000")) {
        named = Is(s, 5, 0);
    } else if (Contains(entry, L"XP")) {
        // XPORIG means XP without a service pack and is final, so no further SP suffix is checked.
        named = Is(s, 5, 1) && (!Contains(entry, L"XPORIG") || s.ServicePackMajor == 0);
        if (Contains(entry, L"XPORIG"))
            return named;
    } else if (Contains(entry, L"2003")) {
        named = Is(s, 5, 2);
    } else if (Contains(entry, L"VISTA")) {
        named = Is(s, 6, 0) && IsWorkstation(s);
    } else if (Contains(entry, L"2008R2")) {
        named = Is(s, 6, 1) && !IsWorkstation(s);
    } else if (Contains(entry, L"2008")) {
        named = Is(s, 6, 0) && !IsWorkstation(s);
    } else if (StartsWith(entry, L"2012R2")) {
        named = Is(s, 6, 3) && !IsWorkstation(s);
    } else if (StartsWith(entry, L"2012")) {
        named = Is(s, 6, 2) && !IsWorkstation(s);
    } else if (StartsWith(entry, L"81")) {
        named = Is(s, 6, 3) && IsWorkstation(s);
    } else if (StartsWith(entry, L"8")) {
        named = Is(s, 6, 2) && IsWorkstation(s);
    } else if (StartsWith(entry, L"7")) {
        named = Is(s, 6, 1) && IsWorkstation(s);
    } else {
        return false;
    }
    return named && ServicePackMatches(entry, s, nt4);
}

} // namespace

bool MatchesOsList(std::wstring_view list, const SystemInfo& system) {
    const std::wstring upper = ToUpper(list);
    if (Trim(upper).empty() || system.OsMajor == 0)
        return false;
    for (const std::wstring& part : Split(upper, L',')) {
        const std::wstring entry = Trim(part);
        if (!entry.empty() && EntryMatches(entry, system))
            return true;
    }
    // ALL64BIT and ALL32BIT are found anywhere in the upper-cased list, not only as whole entries.
    if (Contains(upper, L"ALL64BIT") && system.Is64BitWindows)
        return true;
    return Contains(upper, L"ALL32BIT") && !system.Is64BitWindows;
}

bool IsNewerThanKnown(const SystemInfo& system) {
    // With 6.9 as the limit, 6.10 and 10.0 are newer and 6.3 is not.
    return system.OsMajor > kMaxOsMajor || (system.OsMajor == kMaxOsMajor && system.OsMinor > kMaxOsMinor);
}

std::wstring MergeOsLists(const std::wstring& list, const std::vector<std::wstring>& componentLists) {
    std::wstring merged = list;
    // present holds upper-cased entries without trimming, so " XP" and "XP" count as different.
    std::vector<std::wstring> present;
    for (const std::wstring& entry : Split(list, L','))
        present.push_back(ToUpper(entry));
    for (const std::wstring& componentList : componentLists) {
        if (Trim(componentList).empty())
            continue;
        for (const std::wstring& entry : Split(componentList, L',')) {
            const std::wstring upper = ToUpper(entry);
            if (std::find(present.begin(), present.end(), upper) != present.end())
                continue;
            present.push_back(upper);
            // Example: "XPSP2" with the component list "xpsp2,Vista" gives "XPSP2,Vista". New
            // entries keep their case, and a duplicate within the component lists is added once.
            merged += merged.empty() ? entry : L"," + entry;
        }
    }
    return merged;
}

} // namespace zev
