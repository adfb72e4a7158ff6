/*
 * Builds the scheduler's task XML from a TaskDefinition, and derives the registration details and
 * folder paths around it. TaskXml writes RegistrationInfo, then Trigger only for recognised
 * trigger types, then Principal, Settings and Action. All of these append through one Xml writer
 * that tracks nesting depth, so each Open needs a matching Close, in order. TaskXmlOptions
 * supplies the stamp that ties the trigger, principal and action ids together, the default author,
 * and whether duration values and the elevated run level may be written.
 */
#include "system/task_xml.h"

#include <array>
#include <vector>

#include "core/text.h"

namespace zev {

namespace {

// Escapes the characters that would break element text or a double-quoted attribute. Apostrophes
// pass through unchanged, and every attribute written here uses double quotes.
std::wstring Escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends XML text with CR LF line ends, indented two spaces per open element. Element escapes its
// value, but Open takes attributes as given, so callers escape attribute values themselves, as the
// stamp uses do.
class Xml {
public:
    void Open(const std::wstring& name, const std::wstring& attributes = L"") {
        Indent();
        text_ += L"<" + name + attributes + L">\r\n";
        ++depth_;
    }
    void Close(const std::wstring& name) {
        --depth_;
        Indent();
        text_ += L"</" + name + L">\r\n";
    }
    void Element(const std::wstring& name, const std::wstring& value) {
        Indent();
        text_ += L"<" + name + L">" + Escaped(value) + L"</" + name + L">\r\n";
    }
    // An empty value writes nothing, so an unset optional field leaves no element.
    void IfSet(const std::wstring& name, const std::wstring& value) {
        if (!value.empty())
            Element(name, value);
    }
    void Flag(const std::wstring& name, bool value) { Element(name, value ? L"true" : L"false"); }
    void Number(const std::wstring& name, long long value) { Element(name, std::to_wstring(value)); }
    const std::wstring& Text() const { return text_; }

private:
    void Indent() { text_.append(static_cast<std::size_t>(depth_) * 2, L' '); }
    std::wstring text_;
    int depth_ = 0;
};

constexpr std::array<const wchar_t*, 7> kDays = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                                 L"Thursday", L"Friday", L"Saturday"};
constexpr std::array<const wchar_t*, 12> kMonthNames = {L"January",   L"February", L"March",    L"April",
                                                        L"May",       L"June",     L"July",     L"August",
                                                        L"September", L"October",  L"November", L"December"};

// Bit i of days selects kDays[i], with bit 0 for Sunday. For example, 65 (bits 0 and 6) writes
// empty Sunday and Saturday elements. Bits above 6 are ignored.
void DaysOfWeek(Xml& x, int days) {
    x.Open(L"DaysOfWeek");
    for (std::size_t i = 0; i < kDays.size(); ++i)
        if (days & (1 << i))
            x.Open(kDays[i]), x.Close(kDays[i]);
    x.Close(L"DaysOfWeek");
}

// Bit i selects month i+1, so 4095, with all twelve low bits set, writes every month.
void Months(Xml& x, int months) {
    x.Open(L"Months");
    for (std::size_t i = 0; i < kMonthNames.size(); ++i)
        if (months & (1 << i))
            x.Open(kMonthNames[i]), x.Close(kMonthNames[i]);
    x.Close(L"Months");
}

// Any state not listed returns null, and the caller then writes no StateChange element.
const wchar_t* StateChangeName(int state) {
    switch (state) {
    case 1:
        return L"ConsoleConnect";
    case 2:
        return L"ConsoleDisconnect";
    case 3:
        return L"RemoteConnect";
    case 4:
        return L"RemoteDisconnect";
    case 7:
        return L"SessionLock";
    case 8:
        return L"SessionUnlock";
    default:
        return nullptr;
    }
}

const wchar_t* LogonTypeName(int type) {
    switch (type) {
    case 1:
        return L"Password";
    case 2:
        return L"S4U";
    case 3:
        return L"InteractiveToken";
    case 5:
        return L"ServiceAccount";
    case 6:
        return L"InteractiveTokenOrPassword";
    default:
        return nullptr; // none, or a group principal
    }
}

// Any value other than 0, 1 or 3, including the default 2, gives IgnoreNew.
const wchar_t* MultipleInstancesName(int policy) {
    switch (policy) {
    case 0:
        return L"Parallel";
    case 1:
        return L"Queue";
    case 3:
        return L"StopExisting";
    default:
        return L"IgnoreNew";
    }
}

// Types 7 and 10, and the default -1, are not trigger types, so the task gets no Triggers element.
bool IsTriggerType(int type) {
    return (type >= 1 && type <= 6) || type == 8 || type == 9 || type == 11;
}

// Type 1 maps to TimeTrigger, 2 to 5 to CalendarTrigger, 6 to IdleTrigger, 8 to BootTrigger and 9
// to LogonTrigger. Any other type falls through to SessionStateChangeTrigger, which TaskXml
// reaches only for type 11 because it checks IsTriggerType first.
void Trigger(Xml& x, const TaskDefinition& d, const TaskXmlOptions& o) {
    const int type = d.TriggerType;
    const bool calendar = type >= 2 && type <= 5;
    const std::wstring element = type == 1   ? L"TimeTrigger"
                                 : calendar  ? L"CalendarTrigger"
                                 : type == 6 ? L"IdleTrigger"
                                 : type == 8 ? L"BootTrigger"
                                 : type == 9 ? L"LogonTrigger"
                                             : L"SessionStateChangeTrigger";
    x.Open(L"Triggers");
    x.Open(element, L" id=\"T" + Escaped(o.stamp) + L"\"");
    // Repetition needs an interval. When durations are not allowed it is left out entirely, even
    // if an interval is set.
    if (o.withDurations && !d.TriggerRepeatInterval.empty()) {
        x.Open(L"Repetition");
        x.Element(L"Interval", d.TriggerRepeatInterval);
        x.IfSet(L"Duration", d.TriggerRepeatDuration);
        x.Flag(L"StopAtDurationEnd", d.TriggerRepeatStopAtDurationEnd);
        x.Close(L"Repetition");
    }
    x.IfSet(L"StartBoundary", d.TriggerStartTime);
    x.IfSet(L"EndBoundary", d.TriggerStopTime);
    if (o.withDurations)
        x.IfSet(L"ExecutionTimeLimit", d.ExecutionTimeLimit);
    x.Flag(L"Enabled", true);
    // TriggerDelay becomes RandomDelay for time and calendar triggers, and Delay for boot, logon
    // and session triggers further down, so one field serves both.
    const bool randomDelay = type >= 1 && type <= 5;
    if (o.withDurations && randomDelay)
        x.IfSet(L"RandomDelay", d.TriggerDelay);
    if (type == 2) {
        x.Open(L"ScheduleByDay");
        // Zero is read as unset and becomes an interval of 1.
        x.Number(L"DaysInterval", d.TriggerDaysInterval == 0 ? 1 : d.TriggerDaysInterval);
        x.Close(L"ScheduleByDay");
    } else if (type == 3) {
        x.Open(L"ScheduleByWeek");
        x.Number(L"WeeksInterval", d.TriggerWeeksInterval == 0 ? 1 : d.TriggerWeeksInterval);
        DaysOfWeek(x, d.TriggerDaysOfWeek);
        x.Close(L"ScheduleByWeek");
    } else if (type == 4) {
        x.Open(L"ScheduleByMonth");
        x.Open(L"DaysOfMonth");
        // Only bits 0 to 30 are read, and bit n stands for day n+1. For example, 5 (bits 0 and 2)
        // writes Day 1 and Day 3.
        for (int day = 0; day < 31; ++day)
            if (static_cast<std::uint32_t>(d.TriggerDaysOfMonth) & (1u << day))
                x.Number(L"Day", day + 1);
        if (d.TriggerRunOnLastDayOfMonth)
            x.Element(L"Day", L"Last");
        x.Close(L"DaysOfMonth");
        // An unset month mask becomes 4095, meaning every month. The type 5 branch passes its mask
        // unchanged, so a zero there writes an empty Months element.
        Months(x, d.TriggerMonthsOfYear == 0 ? 4095 : d.TriggerMonthsOfYear);
        x.Close(L"ScheduleByMonth");
    } else if (type == 5) {
        x.Open(L"ScheduleByMonthDayOfWeek");
        x.Open(L"Weeks");
        // Bits 0 to 3 stand for weeks 1 to 4. "Last" comes only from TriggerRunOnLastWeekOfMonth.
        for (int week = 0; week < 4; ++week)
            if (d.TriggerWeeksOfMonth & (1 << week))
                x.Number(L"Week", week + 1);
        if (d.TriggerRunOnLastWeekOfMonth)
            x.Element(L"Week", L"Last");
        x.Close(L"Weeks");
        DaysOfWeek(x, d.TriggerDaysOfWeek);
        Months(x, d.TriggerMonthsOfYear);
        x.Close(L"ScheduleByMonthDayOfWeek");
    } else if (type == 9 || type == 11) {
        // StateChange is written only for type 11 with a known state. UserId applies to both logon
        // and session triggers.
        if (type == 11)
            if (const wchar_t* state = StateChangeName(d.TriggerStateChange))
                x.Element(L"StateChange", state);
        x.IfSet(L"UserId", d.TriggerUserId);
    }
    if (o.withDurations && (type == 8 || type == 9 || type == 11))
        x.IfSet(L"Delay", d.TriggerDelay);
    x.Close(element);
    x.Close(L"Triggers");
}

void Principal(Xml& x, const TaskDefinition& d, const TaskXmlOptions& o) {
    x.Open(L"Principals");
    x.Open(L"Principal", L" id=\"P" + Escaped(o.stamp) + L"\"");
    // UserId is written only when no GroupId is set, so the principal names either the user or the
    // group, never both.
    if (d.GroupId.empty())
        x.IfSet(L"UserId", d.UserId);
    if (const wchar_t* logon = LogonTypeName(d.LogonType))
        x.Element(L"LogonType", logon);
    x.IfSet(L"GroupId", d.GroupId);
    x.IfSet(L"DisplayName", d.TaskName);
    // The elevated run level needs both the block's RunElevated and the caller's runElevated
    // option.
    if (d.RunElevated && o.runElevated)
        x.Element(L"RunLevel", L"HighestAvailable");
    x.Close(L"Principal");
    x.Close(L"Principals");
}

void Settings(Xml& x, const TaskDefinition& d, const TaskXmlOptions& o) {
    x.Open(L"Settings");
    x.Flag(L"AllowStartOnDemand", true);
    // RestartOnFailure appears when a count is set, or when an interval is set and may be written.
    // Inside it, Count is always written, even when it is 0.
    if (d.RestartCount != 0 || (o.withDurations && !d.RestartInterval.empty())) {
        x.Open(L"RestartOnFailure");
        if (o.withDurations)
            x.IfSet(L"Interval", d.RestartInterval);
        x.Number(L"Count", d.RestartCount);
        x.Close(L"RestartOnFailure");
    }
    x.Element(L"MultipleInstancesPolicy", MultipleInstancesName(d.MultipleInstances));
    x.Flag(L"DisallowStartIfOnBatteries", d.NoBatteryStart);
    x.Flag(L"StopIfGoingOnBatteries", d.StopIfGoingOnBattery);
    x.Flag(L"AllowHardTerminate", !d.BlockHardTerminate);
    x.Flag(L"StartWhenAvailable", d.StartWhenAvailable);
    x.Flag(L"RunOnlyIfNetworkAvailable", d.RunOnlyIfNetworkAvail);
    x.Open(L"IdleSettings");
    if (o.withDurations) {
        x.IfSet(L"Duration", d.IdleDuration);
        x.IfSet(L"WaitTimeout", d.IdleWaitTimeout);
    }
    x.Flag(L"StopOnIdleEnd", d.StopOnIdleEnd);
    x.Flag(L"RestartOnIdle", d.RestartOnIdle);
    x.Close(L"IdleSettings");
    // NetworkSettings is written only when network availability is required and a network name or
    // id is given.
    if (d.RunOnlyIfNetworkAvail && (!d.NetworkName.empty() || !d.NetworkID.empty())) {
        x.Open(L"NetworkSettings");
        x.IfSet(L"Name", d.NetworkName);
        x.IfSet(L"Id", d.NetworkID);
        x.Close(L"NetworkSettings");
    }
    x.Flag(L"Enabled", true);
    x.Flag(L"Hidden", d.Hidden);
    x.Flag(L"RunOnlyIfIdle", d.RunOnlyIfIdle);
    x.Flag(L"WakeToRun", d.WakeToRun);
    if (o.withDurations)
        x.IfSet(L"ExecutionTimeLimit", d.ExecutionTimeLimit);
    // Priority 0 is read as unset and becomes 7.
    x.Number(L"Priority", d.Priority == 0 ? 7 : d.Priority);
    x.Close(L"Settings");
}

void Action(Xml& x, const TaskDefinition& d, const TaskXmlOptions& o) {
    // Only action types 0 (program), 6 (email) and 7 (message) are written. Any other type leaves
    // the task without an Actions element.
    if (d.ActionType != 0 && d.ActionType != 6 && d.ActionType != 7)
        return;
    x.Open(L"Actions", L" Context=\"P" + Escaped(o.stamp) + L"\"");
    if (d.ActionType == 0) {
        x.Open(L"Exec");
        x.Element(L"Command", d.ActionEXE);
        x.IfSet(L"Arguments", d.ActionEXEArgs);
        // When no working directory is given, one is derived from the program path. NODEFINE, in
        // any case, writes none at all.
        if (d.ActionEXEWorkingDirectory.empty())
            x.IfSet(L"WorkingDirectory", TaskWorkingFolder(d.ActionEXE));
        else if (!EqualsNoCase(d.ActionEXEWorkingDirectory, L"NODEFINE"))
            x.Element(L"WorkingDirectory", d.ActionEXEWorkingDirectory);
        x.Close(L"Exec");
    } else if (d.ActionType == 6) {
        x.Open(L"SendEmail");
        x.IfSet(L"Server", d.ActionEmailServer);
        x.IfSet(L"Subject", d.ActionEmailSubject);
        x.IfSet(L"To", d.ActionEmailTo);
        x.IfSet(L"ReplyTo", d.ActionEmailReplyTo);
        x.IfSet(L"From", d.ActionEmailFrom);
        x.IfSet(L"Body", d.ActionEmailBody);
        if (!d.ActionEmailAttachment.empty()) {
            x.Open(L"Attachments");
            x.Element(L"File", d.ActionEmailAttachment);
            x.Close(L"Attachments");
        }
        x.Close(L"SendEmail");
    } else {
        x.Open(L"ShowMessage");
        x.Element(L"Title", d.ActionShowMsgTitle.empty() ? d.TaskName : d.ActionShowMsgTitle);
        x.Element(L"Body", d.ActionShowMsgText);
        x.Close(L"ShowMessage");
    }
    x.Close(L"Actions");
}

} // namespace

std::wstring TaskXml(const TaskDefinition& d, const TaskXmlOptions& o) {
    Xml x;
    x.Open(L"Task", L" version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\"");
    x.Open(L"RegistrationInfo");
    x.Element(L"Author", d.TaskAuthor.empty() ? o.defaultAuthor : d.TaskAuthor);
    x.IfSet(L"Description", d.TaskDesc);
    x.Close(L"RegistrationInfo");
    if (IsTriggerType(d.TriggerType))
        Trigger(x, d, o);
    Principal(x, d, o);
    Settings(x, d, o);
    Action(x, d, o);
    x.Close(L"Task");
    return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + x.Text();
}

// True when any field is set that the XML writes only under withDurations.
bool HasDurations(const TaskDefinition& d) {
    return !d.ExecutionTimeLimit.empty() || !d.IdleDuration.empty() || !d.IdleWaitTimeout.empty() ||
           !d.RestartInterval.empty() || !d.TriggerRepeatInterval.empty() || !d.TriggerDelay.empty();
}

// LogonType decides what goes to registration. Types 2 and 3 pass neither account nor password,
// type 5 passes the account without a password, types 0, 1, 4 and 6 keep the defaults, and any
// other type sets registers to false. The account is the group when one is set, and the user
// otherwise.
TaskRegistration RegistrationFor(const TaskDefinition& d) {
    TaskRegistration r;
    r.logonType = d.LogonType;
    r.account = !d.GroupId.empty() ? d.GroupId : d.UserId;
    switch (d.LogonType) {
    case 0:
    case 1:
    case 4:
    case 6:
        break;
    case 2:
    case 3:
        r.passAccount = false;
        r.passPassword = false;
        break;
    case 5:
        r.passPassword = false;
        break;
    default:
        r.registers = false;
    }
    return r;
}

std::wstring TaskFolderPath(const std::wstring& folder) {
    std::wstring path = Trim(folder);
    while (path.size() > 1 && path.back() == L'\\')
        path.pop_back();
    if (path.empty() || path == L"\\")
        return L"\\";
    if (path.front() != L'\\')
        path.insert(path.begin(), L'\\');
    return path;
}

// Lists the folder and each parent below the root, deepest first. For example, Apps\Tools gives
// \Apps\Tools and then \Apps, and the root gives an empty list.
std::vector<std::wstring> TaskFolderChain(const std::wstring& folder) {
    std::vector<std::wstring> chain;
    std::wstring path = TaskFolderPath(folder);
    while (path != L"\\" && !path.empty()) {
        chain.push_back(path);
        const std::size_t slash = path.rfind(L'\\');
        path = slash == 0 ? L"\\" : path.substr(0, slash);
    }
    return chain;
}

} // namespace zev
