/*
 * Reads the text of scheduled-task blocks into create, delete and run parameters. ReadTaskBlock
 * splits a block into key: value lines and passes each one to the store function for the block's
 * kind. Create values first pass through symbol lookup and comma joining (Combined with
 * SymbolicTaskValue). They are then converted by the kind listed for their key in kCreateKeys,
 * with trigger times going through ToTaskDateTime. Helpers also classify deletion requests, derive
 * a working folder from a command and format a time stamp.
 */
#include "system/task_definition.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/number.h"
#include "core/text.h"

namespace zev {

namespace {

struct Symbol {
    const wchar_t* name;
    std::int64_t value;
};

// A value may use these names instead of numbers; lookup trims and upper-cases first. Several
// names share a value: TASK_LOGON_PASSWORD and TASK_RUNLEVEL_HIGHEST are both 1.
constexpr Symbol kSymbols[] = {
    {L"TASK_LOGON_NONE", 0},
    {L"TASK_LOGON_PASSWORD", 1},
    {L"TASK_LOGON_S4U", 2},
    {L"TASK_LOGON_INTERACTIVE_TOKEN", 3},
    {L"TASK_LOGON_GROUP", 4},
    {L"TASK_LOGON_SERVICE_ACCOUNT", 5},
    {L"TASK_LOGON_INTERACTIVE_TOKEN_OR_PASSWORD", 6},
    {L"TASK_RUNLEVEL_HIGHEST", 1},
    {L"TASK_ACTION_EXEC", 0},
    {L"TASK_ACTION_COM_HANDLER", 5},
    {L"TASK_ACTION_SEND_EMAIL", 6},
    {L"TASK_ACTION_SHOW_MESSAGE", 7},
    {L"TASK_TRIGGER_EVENT", 0},
    {L"TASK_TRIGGER_TIME", 1},
    {L"TASK_TRIGGER_DAILY", 2},
    {L"TASK_TRIGGER_WEEKLY", 3},
    {L"TASK_TRIGGER_MONTHLY", 4},
    {L"TASK_TRIGGER_MONTHLYDOW", 5},
    {L"TASK_TRIGGER_IDLE", 6},
    {L"TASK_TRIGGER_REGISTRATION", 7},
    {L"TASK_TRIGGER_BOOT", 8},
    {L"TASK_TRIGGER_LOGON", 9},
    {L"TASK_TRIGGER_SESSION_STATE_CHANGE", 11},
    {L"TASK_CONSOLE_CONNECT", 1},
    {L"TASK_CONSOLE_DISCONNECT", 2},
    {L"TASK_REMOTE_CONNECT", 3},
    {L"TASK_REMOTE_DISCONNECT", 4},
    {L"TASK_SESSION_LOCK", 7},
    {L"TASK_SESSION_UNLOCK", 8},
    {L"TASK_COMPATIBILITY_V1", 1},
    {L"TASK_COMPATIBILITY_V2", 2},
    {L"TASK_CREATE_OR_UPDATE", 6},
    {L"THREAD_PRIORITY_BELOW_NORMAL", 7},
    {L"THREAD_PRIORITY_NORMAL", 5},
    {L"THREAD_PRIORITY_UPPERNORMAL", 4},
    {L"SUNDAY", 1},
    {L"MONDAY", 2},
    {L"TUESDAY", 4},
    {L"WEDNESDAY", 8},
    {L"THURSDAY", 16},
    {L"FRIDAY", 32},
    {L"SATURDAY", 64},
    {L"WEEK_1", 1},
    {L"WEEK_2", 2},
    {L"WEEK_3", 4},
    {L"WEEK_4", 8},
};

// A month name stands for the bit at its index: JANUARY is 1, MARCH is 4 and DECEMBER is 2048.
constexpr std::array<const wchar_t*, 12> kMonths = {L"JANUARY",   L"FEBRUARY", L"MARCH",    L"APRIL",
                                                    L"MAY",       L"JUNE",     L"JULY",     L"AUGUST",
                                                    L"SEPTEMBER", L"OCTOBER",  L"NOVEMBER", L"DECEMBER"};

// Only the EXTRAFLAGS value of a run block is looked up in this table, never a create value.
constexpr Symbol kRunFlags[] = {
    {L"TASK_RUN_NO_FLAGS", 0},       {L"TASK_RUN_AS_SELF", 1},  {L"TASK_RUN_IGNORE_CONSTRAINTS", 2},
    {L"TASK_RUN_USE_SESSION_ID", 4}, {L"TASK_RUN_USER_SID", 8},
};

enum class ValueKind { Text, Number16, Number32, Flag, DateTime, User, StateChange };

struct CreateKey {
    const wchar_t* name;
    ValueKind kind;
    // Only list keys are split at commas and OR-ed, so a bit mask can be written as named items.
    bool list = false;
};

// Any key not in this table is skipped without error. Number16 and Number32 keys both store into
// int32 fields; the kind only sets the range that is checked.
constexpr CreateKey kCreateKeys[] = {
    {L"TASKNAME", ValueKind::Text},
    {L"TASKDESC", ValueKind::Text},
    {L"TASKFOLDER", ValueKind::Text},
    {L"TASKAUTHOR", ValueKind::Text},
    {L"ACTIONTYPE", ValueKind::Number16},
    {L"ACTIONEXE", ValueKind::Text},
    {L"ACTIONEXEARGS", ValueKind::Text},
    {L"ACTIONEXEWORKINGDIRECTORY", ValueKind::Text},
    {L"ACTIONSHOWMSGTEXT", ValueKind::Text},
    {L"ACTIONSHOWMSGTITLE", ValueKind::Text},
    {L"ACTIONEMAILSERVER", ValueKind::Text},
    {L"ACTIONEMAILFROM", ValueKind::Text},
    {L"ACTIONEMAILREPLYTO", ValueKind::Text},
    {L"ACTIONEMAILTO", ValueKind::Text},
    {L"ACTIONEMAILSUBJECT", ValueKind::Text},
    {L"ACTIONEMAILBODY", ValueKind::Text},
    {L"ACTIONEMAILATTACHMENT", ValueKind::Text},
    {L"ACTIONEMAILATTACHMENT(0)", ValueKind::Text},
    {L"LOGONTYPE", ValueKind::Number16},
    {L"GROUPID", ValueKind::Text},
    {L"USERID", ValueKind::User},
    {L"PW", ValueKind::Text},
    {L"HIDDEN", ValueKind::Flag},
    {L"RUNELEVATED", ValueKind::Flag},
    {L"RUNELEVATEDCREATEANYWAY", ValueKind::Flag},
    {L"WAKETORUN", ValueKind::Flag},
    {L"PRIORITY", ValueKind::Number16},
    {L"EXECUTIONTIMELIMIT", ValueKind::Text},
    {L"BLOCKHARDTERMINATE", ValueKind::Flag},
    {L"NOBATTERYSTART", ValueKind::Flag},
    {L"STOPIFGOINGONBATTERY", ValueKind::Flag},
    {L"STARTWHENAVAILABLE", ValueKind::Flag},
    {L"RUNONLYIFIDLE", ValueKind::Flag},
    {L"IDLEDURATION", ValueKind::Text},
    {L"IDLEWAITTIMEOUT", ValueKind::Text},
    {L"STOPONIDLEEND", ValueKind::Flag},
    {L"RESTARTONIDLE", ValueKind::Flag},
    {L"MULTIPLEINSTANCES", ValueKind::Number16},
    {L"RESTARTCOUNT", ValueKind::Number16},
    {L"RESTARTINTERVAL", ValueKind::Text},
    {L"RUNONLYIFNETWORKAVAIL", ValueKind::Flag},
    {L"NETWORKNAME", ValueKind::Text},
    {L"NETWORKID", ValueKind::Text},
    {L"TRIGGERTYPE", ValueKind::Number32},
    {L"TRIGGERSTARTTIME", ValueKind::DateTime},
    {L"TRIGGERSTOPTIME", ValueKind::DateTime},
    {L"TRIGGERREPEATINTERVAL", ValueKind::Text},
    {L"TRIGGERREPEATDURATION", ValueKind::Text},
    {L"TRIGGERREPEATSTOPATDURATIONEND", ValueKind::Flag},
    {L"TRIGGERDAYSINTERVAL", ValueKind::Number16},
    {L"TRIGGERWEEKSINTERVAL", ValueKind::Number16},
    {L"TRIGGERDAYSOFWEEK", ValueKind::Number16, true},
    {L"TRIGGERDAYSOFMONTH", ValueKind::Number32, true},
    {L"TRIGGERMONTHSOFYEAR", ValueKind::Number16, true},
    {L"TRIGGERWEEKSOFMONTH", ValueKind::Number16, true},
    {L"TRIGGERRUNONLASTDAYOFMONTH", ValueKind::Flag},
    {L"TRIGGERRUNONLASTWEEKOFMONTH", ValueKind::Flag},
    {L"TRIGGERDELAY", ValueKind::Text},
    {L"TRIGGERUSERID", ValueKind::User},
    {L"TRIGGERSTATECHANGE", ValueKind::StateChange},
};

const CreateKey* FindCreateKey(const std::wstring& upperKey) {
    for (const CreateKey& key : kCreateKeys)
        if (upperKey == key.name)
            return &key;
    return nullptr;
}

// "True", "False" or a number; anything else is no flag.
std::optional<bool> ReadFlag(const std::wstring& value) {
    if (EqualsNoCase(value, L"TRUE"))
        return true;
    if (EqualsNoCase(value, L"FALSE"))
        return false;
    // A number counts as true when it is not zero: "1" is true, "0" is false, and "yes" is no
    // flag.
    if (IsNumeric(value))
        return LeadingNumber(value) != 0.0;
    return std::nullopt;
}

// Splits list values at "," and joins several items into their bitwise OR.
std::wstring Combined(const std::wstring& value, bool list,
                      std::optional<std::int64_t> (*symbol)(std::wstring_view)) {
    std::vector<std::wstring> items;
    if (list)
        items = Split(value, L',');
    else
        items.push_back(value);
    for (std::wstring& item : items) {
        item = Trim(item);
        // An item that is no symbol keeps its text, so a single item can come back as words,
        // unchanged.
        if (auto number = symbol(item))
            item = std::to_wstring(*number);
    }
    // A single item is returned as its converted text. Several items are OR-ed from their leading
    // numbers: "MONDAY, FRIDAY" gives 2|32 = 34.
    if (items.size() == 1)
        return items.front();
    std::int64_t combined = 0;
    for (const std::wstring& item : items)
        combined |= static_cast<std::int64_t>(LeadingNumber(item));
    return std::to_wstring(combined);
}

std::optional<std::int64_t> RunFlagValue(std::wstring_view name) {
    const std::wstring upper = ToUpper(Trim(name));
    for (const Symbol& flag : kRunFlags)
        if (upper == flag.name)
            return flag.value;
    return std::nullopt;
}

bool ValidDate(int year, int month, int day) {
    using namespace std::chrono;
    // std::chrono checks the month and day against the calendar, so month 13 or day 30 of month 2
    // fails.
    return year >= 1 && year <= 9999 &&
           std::chrono::year_month_day{std::chrono::year{year} / static_cast<unsigned>(month) /
                                       static_cast<unsigned>(day)}
               .ok();
}

// Reads whole numbers separated by any of `separators`; empty when there are fewer than `least` or
// more than `most`, or anything else stands between them.
std::optional<std::vector<int>> Fields(const std::wstring& text, std::wstring_view separators,
                                       std::size_t least, std::size_t most) {
    std::vector<int> fields;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        long long value = 0;
        // A field has at most five digits. A sixth digit then stands where a separator must be, so
        // the text is refused.
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9' && i - start < 5)
            value = value * 10 + (text[i++] - L'0');
        // An empty field, as with two separators in a row or a trailing separator, refuses the
        // whole text.
        if (i == start)
            return std::nullopt;
        fields.push_back(static_cast<int>(value));
        if (i == text.size())
            break;
        if (separators.find(text[i]) == std::wstring_view::npos)
            return std::nullopt;
        ++i;
    }
    if (fields.size() < least || fields.size() > most)
        return std::nullopt;
    return fields;
}

// A date written as year-month-day (also with "/" or "."), or month/day/year.
std::optional<std::array<int, 3>> ReadDate(const std::wstring& text) {
    auto fields = Fields(text, L"-/.", 3, 3);
    if (!fields)
        return std::nullopt;
    std::array<int, 3> date{(*fields)[0], (*fields)[1], (*fields)[2]};
    // A first field under 100 together with a last field of four digits is read as month/day/year
    // and reordered to year, month, day. Anything else is taken as year, month, day.
    if (date[0] < 100 && date[2] >= 1000)
        date = {(*fields)[2], (*fields)[0], (*fields)[1]};
    if (!ValidDate(date[0], date[1], date[2]))
        return std::nullopt;
    return date;
}

std::optional<std::array<int, 3>> ReadTime(const std::wstring& text) {
    auto fields = Fields(text, L":", 2, 3);
    if (!fields)
        return std::nullopt;
    // Seconds default to 0 when only hours and minutes are given, so "9:30" gives 9, 30, 0.
    std::array<int, 3> time{(*fields)[0], (*fields)[1], fields->size() == 3 ? (*fields)[2] : 0};
    if (time[0] > 23 || time[1] > 59 || time[2] > 59)
        return std::nullopt;
    return time;
}

std::wstring Formatted(const LocalDateTime& t) {
    wchar_t text[32];
    // Produces the form YYYY-MM-DDThh:mm:ss that is stored for trigger times.
    std::swprintf(text, 32, L"%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// The number after "NOW+" in `text`.
long long NowOffset(const std::wstring& text) {
    const std::size_t at = FindNoCase(text, L"NOW+");
    // Called only after "NOW+" was found, so the position is valid; "NOW+90" gives 90.
    return static_cast<long long>(LeadingNumber(std::wstring_view(text).substr(at + 4)));
}

LocalDateTime DayOf(const LocalDateTime& t) {
    return {t.year, t.month, t.day, 0, 0, 0};
}

// Converts one create value by its key's kind and stores it in the matching field. Returns false,
// which drops the whole block, when a date, flag or number cannot be read or is out of range.
// Every value goes through symbol lookup first, so a value that spells a known symbol is stored as
// that symbol's number, whatever its kind.
bool StoreCreateValue(TaskDefinition& d, const std::wstring& upperKey, const std::wstring& value,
                      const TaskBlockContext& context) {
    const CreateKey* key = FindCreateKey(upperKey);
    if (!key)
        return true; // other keys are ignored
    const std::wstring converted = Combined(value, key->list, SymbolicTaskValue);
    std::wstring text;
    std::int32_t number = 0;
    bool flag = false;
    switch (key->kind) {
    case ValueKind::Text:
        text = converted;
        break;
    case ValueKind::User:
        // "Current User", in any case, is replaced by the user from the context.
        text = EqualsNoCase(Trim(converted), L"CURRENT USER") ? context.currentUser : converted;
        break;
    case ValueKind::DateTime: {
        auto when = ToTaskDateTime(converted, context.now);
        if (!when)
            return false;
        text = *when;
        break;
    }
    case ValueKind::Flag: {
        auto read = ReadFlag(converted);
        if (!read)
            return false;
        flag = *read;
        break;
    }
    case ValueKind::StateChange:
        // A state change has to be a plain number after symbol lookup; it is then range-checked
        // like a 16-bit number.
        if (!IsNumeric(converted))
            return false;
        [[fallthrough]];
    case ValueKind::Number16: {
        auto read = ToInt16(LeadingNumber(converted));
        if (!read)
            return false;
        number = *read;
        break;
    }
    case ValueKind::Number32: {
        auto read = ToInt32(LeadingNumber(converted));
        if (!read)
            return false;
        number = *read;
        break;
    }
    }
    const std::wstring& k = upperKey;
    // Texts.
    const std::pair<const wchar_t*, std::wstring*> texts[] = {
        {L"TASKNAME", &d.TaskName},
        {L"TASKDESC", &d.TaskDesc},
        {L"TASKFOLDER", &d.TaskFolder},
        {L"TASKAUTHOR", &d.TaskAuthor},
        {L"ACTIONEXE", &d.ActionEXE},
        {L"ACTIONEXEARGS", &d.ActionEXEArgs},
        {L"ACTIONEXEWORKINGDIRECTORY", &d.ActionEXEWorkingDirectory},
        {L"ACTIONSHOWMSGTEXT", &d.ActionShowMsgText},
        {L"ACTIONSHOWMSGTITLE", &d.ActionShowMsgTitle},
        {L"ACTIONEMAILSERVER", &d.ActionEmailServer},
        {L"ACTIONEMAILFROM", &d.ActionEmailFrom},
        {L"ACTIONEMAILREPLYTO", &d.ActionEmailReplyTo},
        {L"ACTIONEMAILTO", &d.ActionEmailTo},
        {L"ACTIONEMAILSUBJECT", &d.ActionEmailSubject},
        {L"ACTIONEMAILBODY", &d.ActionEmailBody},
        {L"ACTIONEMAILATTACHMENT", &d.ActionEmailAttachment},
        {L"ACTIONEMAILATTACHMENT(0)", &d.ActionEmailAttachment},
        {L"GROUPID", &d.GroupId},
        {L"USERID", &d.UserId},
        {L"PW", &d.PW},
        {L"EXECUTIONTIMELIMIT", &d.ExecutionTimeLimit},
        {L"IDLEDURATION", &d.IdleDuration},
        {L"IDLEWAITTIMEOUT", &d.IdleWaitTimeout},
        {L"RESTARTINTERVAL", &d.RestartInterval},
        {L"NETWORKNAME", &d.NetworkName},
        {L"NETWORKID", &d.NetworkID},
        {L"TRIGGERSTARTTIME", &d.TriggerStartTime},
        {L"TRIGGERSTOPTIME", &d.TriggerStopTime},
        {L"TRIGGERREPEATINTERVAL", &d.TriggerRepeatInterval},
        {L"TRIGGERREPEATDURATION", &d.TriggerRepeatDuration},
        {L"TRIGGERDELAY", &d.TriggerDelay},
        {L"TRIGGERUSERID", &d.TriggerUserId},
    };
    // Only the entry whose name equals the key is written, and at most one of the three tables
    // matches. Both attachment keys write the same field, so the later line wins.
    for (const auto& [name, field] : texts)
        if (k == name)
            *field = text;
    const std::pair<const wchar_t*, bool*> flags[] = {
        {L"HIDDEN", &d.Hidden},
        {L"RUNELEVATED", &d.RunElevated},
        {L"RUNELEVATEDCREATEANYWAY", &d.RunElevatedCreateAnyway},
        {L"WAKETORUN", &d.WakeToRun},
        {L"BLOCKHARDTERMINATE", &d.BlockHardTerminate},
        {L"NOBATTERYSTART", &d.NoBatteryStart},
        {L"STOPIFGOINGONBATTERY", &d.StopIfGoingOnBattery},
        {L"STARTWHENAVAILABLE", &d.StartWhenAvailable},
        {L"RUNONLYIFIDLE", &d.RunOnlyIfIdle},
        {L"STOPONIDLEEND", &d.StopOnIdleEnd},
        {L"RESTARTONIDLE", &d.RestartOnIdle},
        {L"RUNONLYIFNETWORKAVAIL", &d.RunOnlyIfNetworkAvail},
        {L"TRIGGERREPEATSTOPATDURATIONEND", &d.TriggerRepeatStopAtDurationEnd},
        {L"TRIGGERRUNONLASTDAYOFMONTH", &d.TriggerRunOnLastDayOfMonth},
        {L"TRIGGERRUNONLASTWEEKOFMONTH", &d.TriggerRunOnLastWeekOfMonth},
    };
    for (const auto& [name, field] : flags)
        if (k == name)
            *field = flag;
    const std::pair<const wchar_t*, std::int32_t*> numbers[] = {
        {L"ACTIONTYPE", &d.ActionType},
        {L"LOGONTYPE", &d.LogonType},
        {L"PRIORITY", &d.Priority},
        {L"MULTIPLEINSTANCES", &d.MultipleInstances},
        {L"RESTARTCOUNT", &d.RestartCount},
        {L"TRIGGERTYPE", &d.TriggerType},
        {L"TRIGGERDAYSINTERVAL", &d.TriggerDaysInterval},
        {L"TRIGGERWEEKSINTERVAL", &d.TriggerWeeksInterval},
        {L"TRIGGERDAYSOFWEEK", &d.TriggerDaysOfWeek},
        {L"TRIGGERDAYSOFMONTH", &d.TriggerDaysOfMonth},
        {L"TRIGGERMONTHSOFYEAR", &d.TriggerMonthsOfYear},
        {L"TRIGGERWEEKSOFMONTH", &d.TriggerWeeksOfMonth},
        {L"TRIGGERSTATECHANGE", &d.TriggerStateChange},
    };
    for (const auto& [name, field] : numbers)
        if (k == name)
            *field = number;
    return true;
}

void StoreDeleteValue(TaskDeleteParameters& p, const std::wstring& upperKey, const std::wstring& value) {
    // Delete values are taken as written, without symbol lookup. A NOSTOP that is no flag keeps
    // the previous setting.
    if (upperKey == L"TASKNAME")
        p.TaskName = value;
    else if (upperKey == L"TASKFOLDER")
        p.TaskFolder = value;
    else if (upperKey == L"NOSTOP") {
        if (auto flag = ReadFlag(value))
            p.NoStop = *flag;
    }
}

void StoreRunValue(TaskRunParameters& p, const std::wstring& upperKey, const std::wstring& value) {
    if (upperKey == L"TASKNAME")
        p.TaskName = value;
    else if (upperKey == L"TASKFOLDER")
        p.TaskFolder = value;
    else if (upperKey == L"EXEPARAMS")
        p.ExeParams = value;
    else if (upperKey == L"USERACCT")
        p.UserAcct = value;
    else if (upperKey == L"SESSIONID") {
        // A session id that is no number or lies outside the 32-bit range is skipped rather than
        // treated as an error.
        if (IsNumeric(value))
            if (auto n = ToInt32(LeadingNumber(value)))
                p.SessionID = *n;
    } else if (upperKey == L"EXTRAFLAGS") {
        // Run flags may be named and joined: "TASK_RUN_AS_SELF, TASK_RUN_USE_SESSION_ID" gives 1|4
        // = 5.
        const std::wstring combined = Combined(value, true, RunFlagValue);
        if (IsNumeric(combined))
            if (auto n = ToInt32(LeadingNumber(combined)))
                p.ExtraFlags = *n;
    }
}

} // namespace

TaskBlockKind TaskKindOf(std::wstring_view header) {
    const std::wstring kind = ToUpper(Trim(header));
    // An empty header counts as CREATE.
    if (kind.empty() || kind == L"CREATE")
        return TaskBlockKind::Create;
    if (kind == L"DELETE")
        return TaskBlockKind::Delete;
    if (kind == L"RUN")
        return TaskBlockKind::Run;
    if (kind == L"UNINSTALLCREATE")
        return TaskBlockKind::UninstallCreate;
    if (kind == L"UNINSTALLRUN")
        return TaskBlockKind::UninstallRun;
    if (kind == L"UNINSTALLDELETE")
        return TaskBlockKind::UninstallDelete;
    return TaskBlockKind::Unknown;
}

bool IsUninstallKind(TaskBlockKind kind) {
    return kind == TaskBlockKind::UninstallCreate || kind == TaskBlockKind::UninstallRun ||
           kind == TaskBlockKind::UninstallDelete;
}

// Checks the symbols first, then the months, then DAY_n, which is bit n-1: DAY_1 is 1 and DAY_3 is
// 4. A day outside 1..31, or one written with a leading zero or a space, is no symbol.
std::optional<std::int64_t> SymbolicTaskValue(std::wstring_view name) {
    const std::wstring upper = ToUpper(Trim(name));
    for (const Symbol& symbol : kSymbols)
        if (upper == symbol.name)
            return symbol.value;
    for (std::size_t month = 0; month < kMonths.size(); ++month)
        if (upper == kMonths[month])
            return std::int64_t{1} << month;
    if (upper.starts_with(L"DAY_")) {
        const std::wstring digits = upper.substr(4);
        auto day = ParseDecimal(digits);
        if (day && *day >= 1 && *day <= 31 && digits.find(L' ') == std::wstring::npos && digits[0] != L'0')
            return std::int64_t{1} << (*day - 1);
    }
    return std::nullopt;
}

// Turns a trigger time into YYYY-MM-DDThh:mm:ss plus any zone suffix. The date stands before a
// capital T and the time after it; any text after a second T is dropped. Without a T, the whole
// value is the time and the date is today.
std::optional<std::wstring> ToTaskDateTime(std::wstring_view value, const LocalDateTime& now) {
    const std::wstring text(value);
    std::wstring datePart;
    std::wstring timePart;
    bool dateGiven = false;
    const std::size_t firstT = text.find(L'T');
    if (firstT != std::wstring::npos) {
        datePart = Trim(text.substr(0, firstT));
        const std::size_t secondT = text.find(L'T', firstT + 1);
        timePart = Trim(text.substr(firstT + 1, secondT == std::wstring::npos ? std::wstring::npos
                                                                              : secondT - firstT - 1));
        dateGiven = true;
    } else {
        timePart = Trim(text);
    }

    // The time: "NOW+n" is n minutes from now, which may fall on a later day.
    LocalDateTime time = now;
    long long carriedDays = 0;
    std::wstring suffix;
    // At 23:00, "NOW+90" gives 00:30 with carriedDays 1, so the result falls on the next day.
    if (ContainsNoCase(timePart, L"NOW+")) {
        const LocalDateTime later = AddMinutes(now, NowOffset(timePart));
        carriedDays = SecondsBetween(DayOf(now), DayOf(later)) / (24 * 60 * 60);
        time = later;
    } else if (!timePart.empty() && !EqualsNoCase(timePart, L"NOW")) {
        std::wstring clock = timePart;
        // The first '+', or the first '-' when there is no '+', starts a suffix that is kept as
        // written. For example, "10:00+02:00" gives clock "10:00" and suffix "+02:00".
        for (wchar_t sign : {L'+', L'-'}) {
            const std::size_t at = clock.find(sign);
            if (suffix.empty() && at != std::wstring::npos) {
                suffix = clock.substr(at);
                clock = Trim(clock.substr(0, at));
            }
        }
        auto read = ReadTime(clock);
        if (!read)
            return std::nullopt;
        time.hour = (*read)[0];
        time.minute = (*read)[1];
        time.second = (*read)[2];
    }

    LocalDateTime day = DayOf(now);
    const bool dateIsNow = dateGiven && (datePart.empty() || EqualsNoCase(datePart, L"NOW"));
    if (dateGiven && !dateIsNow) {
        // A date written as "NOW+n" means n days after today.
        if (ContainsNoCase(datePart, L"NOW+")) {
            day = AddMinutes(day, NowOffset(datePart) * 24 * 60);
        } else {
            auto read = ReadDate(datePart);
            if (!read)
                return std::nullopt;
            day = {(*read)[0], (*read)[1], (*read)[2], 0, 0, 0};
        }
    }
    day = AddMinutes(day, carriedDays * 24 * 60);
    LocalDateTime result{day.year, day.month, day.day, time.hour, time.minute, time.second};
    // When the date is given as now (empty or "NOW" before the T), a time already past moves to
    // the next day. Any time with a suffix moves to the next day too.
    if (dateIsNow && (!suffix.empty() || SecondsBetween(now, result) < 0))
        result = AddMinutes(result, 24 * 60);
    return Formatted(result) + suffix;
}

// Cuts a command down to the folder of its program. When a dot is followed by three characters and
// then a space, the rest counts as arguments: "C:\Apps\tool.exe /x" gives "C:\Apps". With no
// backslash, or one only at the start, the input comes back unchanged.
std::wstring TaskWorkingFolder(std::wstring_view path) {
    std::wstring program(path);
    const std::size_t dot = program.find(L'.');
    if (dot != std::wstring::npos && dot + 4 < program.size() && program[dot + 4] == L' ')
        program = program.substr(0, dot + 4);
    const std::size_t slash = program.rfind(L'\\');
    if (slash == std::wstring::npos || slash == 0)
        return std::wstring(path);
    return program.substr(0, slash);
}

TaskDeletionKind ClassifyTaskDeletion(std::wstring_view name, std::wstring_view folder) {
    // A folder containing MICROSOFT, in any case, is refused. The name "*.*" means every task in
    // the folder and "*.*<RECURSIVE>" means the folder with its subfolders; both are refused for
    // an empty or root folder. Any other name means a single task.
    if (ContainsNoCase(folder, L"MICROSOFT"))
        return TaskDeletionKind::Refused;
    const std::wstring trimmedName = Trim(name);
    const bool tree = EqualsNoCase(trimmedName, L"*.*<RECURSIVE>");
    if (!tree && trimmedName != L"*.*")
        return TaskDeletionKind::OneTask;
    const std::wstring trimmedFolder = Trim(folder);
    if (trimmedFolder.empty() || trimmedFolder == L"\\")
        return TaskDeletionKind::Refused;
    return tree ? TaskDeletionKind::FolderTree : TaskDeletionKind::WholeFolder;
}

// Produces the compact stamp YYYYMMDD-hhmm from the given time.
std::wstring TaskStamp(const LocalDateTime& now) {
    wchar_t text[24];
    std::swprintf(text, 24, L"%04d%02d%02d-%02d%02d", now.year, now.month, now.day, now.hour, now.minute);
    return text;
}

// Reads the block line by line, splitting at CRLF, as key: value pairs. The key is trimmed and
// upper-cased. The value is everything after the first colon, so paths keep their own colons, with
// every double quote removed. Lines without a colon or with an empty value are skipped.
std::optional<TaskBlock> ReadTaskBlock(TaskBlockKind kind, std::wstring_view text,
                                       const TaskBlockContext& context) {
    // The uninstall kinds are read the same way as their plain kinds.
    if (kind == TaskBlockKind::UninstallCreate)
        kind = TaskBlockKind::Create;
    else if (kind == TaskBlockKind::UninstallRun)
        kind = TaskBlockKind::Run;
    else if (kind == TaskBlockKind::UninstallDelete)
        kind = TaskBlockKind::Delete;
    if (kind == TaskBlockKind::Unknown)
        return std::nullopt;
    TaskBlock block;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring line = Trim(text.substr(start, end - start));
        start = end + 2;
        const std::size_t colon = line.find(L':');
        if (colon == std::wstring::npos)
            continue;
        const std::wstring key = ToUpper(Trim(line.substr(0, colon)));
        std::wstring value = line.substr(colon + 1);
        std::erase(value, L'"');
        value = Trim(value);
        if (value.empty())
            continue;
        switch (kind) {
        case TaskBlockKind::Create:
            // Only create values can fail, and a single failure drops the whole block; delete and
            // run values that cannot be read are ignored.
            if (!StoreCreateValue(block.create, key, value, context))
                return std::nullopt;
            break;
        case TaskBlockKind::Delete:
            StoreDeleteValue(block.remove, key, value);
            break;
        default:
            StoreRunValue(block.run, key, value);
            break;
        }
    }
    return block;
}

} // namespace zev
