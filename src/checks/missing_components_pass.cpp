/*
 * Walks the failed prerequisites by 1-based number and, for each, stops the run, shows the
 * missing-component window through the actions object, or keeps its included installers in RunFile
 * for the install sequence. Prepare fills the shared MissingRequirement for one prerequisite. The
 * failed prerequisites it requires are then merged into it or, when they need a different kind of
 * install, prepared and shown alone first.
 */
#include "checks/missing_components_pass.h"

#include "core/text.h"

namespace zev {

namespace {

class Pass {
public:
    Pass(std::vector<Prerequisite>& list, MissingRequirement& r, const RequirementFacts& facts,
         MissingComponentActions& actions)
        : list_(list), r_(r), facts_(facts), actions_(actions) {}

    void Run() {
        // A prerequisite appended on the way is evaluated where it is appended, not visited here.
        const std::size_t count = list_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Failed is cleared on prerequisites merged into an earlier one, so they are skipped
            // here.
            if (list_[i].Failed)
                Handle(static_cast<int>(i) + 1);
        }
    }

private:
    // Indexes anew on each call, since the push_back in Prepare can reallocate the list.
    Prerequisite& At(int number) { return list_[static_cast<std::size_t>(number) - 1]; }

    void Prepare(int number) {
        const RequirementStop stop = PrepareRequirement(At(number), number, facts_, r_);
        if (stop != RequirementStop::None)
            actions_.Stop(stop, number);
        if (At(number).Action == 0)
            return;
        // The added prerequisite's number is the list size after the push_back; it is evaluated at
        // once because Run never reaches it.
        if (auto added = WindowsInstallerRequirement(At(number), list_, facts_)) {
            list_.push_back(std::move(*added));
            actions_.Evaluate(static_cast<int>(list_.size()));
        }
    }

    void Handle(int n) {
        Prepare(n);
        if (At(n).Action == 4)
            ChooseRunFile(At(n), facts_.is64BitWindows, r_);
        MergeDependencies(n);
        Prerequisite& p = At(n);
        // Mode 2 with no web page leaves the window nothing to offer.
        if (p.Action != 4 && r_.RequirementDownload == 2 && p.WebPage.empty())
            actions_.Stop(RequirementStop::Missing, n);
        if (p.Action == 4 && !r_.RequirementRunFile.empty()) {
            // RunFileNow, which a merged dependency can also set, runs the included installers now
            // and clears the run file so nothing is left for the install sequence.
            if (p.RunFileNow) {
                actions_.Show();
                r_.RequirementRunFile.clear();
                At(n).RunFile.clear();
            } else {
                p.RunFile = r_.RequirementRunFile;
            }
            return;
        }
        // An included-installer prerequisite with nothing to run for this computer cannot be installed.
        if (p.Action == 0 || p.Action == 4)
            actions_.Stop(RequirementStop::Missing, n);
        actions_.Show();
    }

    void MergeDependencies(int n) {
        // Copied because merging can grow the list; an empty entry ends the names.
        const std::vector<std::wstring> needs = At(n).Requires;
        for (const std::wstring& entry : needs) {
            if (entry.empty())
                break;
            for (std::size_t j = 0; j < list_.size(); ++j) {
                const int m = static_cast<int>(j) + 1;
                if (!list_[j].Failed || !EqualsNoCase(list_[j].Name, entry) || m == n)
                    continue;
                MergeDependency(n, m);
                list_[j].Failed = false;
            }
        }
    }

    void MergeDependency(int n, int m) {
        const Prerequisite& dep = At(m);
        // Run files of included-installer dependencies are joined with "<RUN>": "a.exe" then
        // "b.exe" gives "a.exe<RUN>b.exe".
        if (dep.Action == 4 && !dep.RunFile.empty()) {
            if (r_.RequirementDownload != 4)
                return HandleAlone(n, m);
            r_.RequirementRunFile =
                r_.RequirementRunFile.empty() ? dep.RunFile : r_.RequirementRunFile + L"<RUN>" + dep.RunFile;
            if (dep.RunFileNow)
                At(n).RunFileNow = true;
        } else if ((dep.Action == 1 || dep.Action == 3) && !dep.DownloaderName.empty() &&
                   !dep.DownloaderFile.empty()) {
            if (r_.RequirementDownload != 1 && r_.RequirementDownload != 3)
                return HandleAlone(n, m);
            // Adds " /DL:" and the dependency's name, or its 64-bit name on 64-bit Windows when
            // one is given.
            r_.RequirementIUName +=
                L" /DL:" + (facts_.is64BitWindows && !dep.DownloaderName64.empty() ? dep.DownloaderName64
                                                                                   : dep.DownloaderName);
        } else if (dep.Action == 2) {
            HandleAlone(n, m);
        } else if (dep.Action == 0) {
            actions_.Stop(RequirementStop::Missing, m);
        }
    }

    // Saves n's merged fields because Prepare(n) refills them; restoring keeps what earlier
    // dependencies added.
    void HandleAlone(int n, int m) {
        const int download = r_.RequirementDownload;
        const std::wstring names = r_.RequirementIUName;
        const std::wstring runFile = r_.RequirementRunFile;
        Prepare(m);
        if (At(m).Action == 4)
            r_.RequirementRunFile = At(m).RunFile;
        actions_.Show();
        Prepare(n);
        r_.RequirementDownload = download;
        r_.RequirementIUName = names;
        r_.RequirementRunFile = runFile;
    }

    std::vector<Prerequisite>& list_;
    MissingRequirement& r_;
    const RequirementFacts& facts_;
    MissingComponentActions& actions_;
};

} // namespace

void HandleMissingComponents(std::vector<Prerequisite>& prerequisites, MissingRequirement& requirement,
                             const RequirementFacts& facts, MissingComponentActions& actions) {
    Pass(prerequisites, requirement, facts, actions).Run();
}

} // namespace zev
