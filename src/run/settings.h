#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "run/install_entry_list.h"
#include "run/link_entry.h"
#include "run/registry_statement.h"

namespace zev {

// One TASKSCHEDULERITEM block of <MISCELLANEOUS>.
struct TaskItem {
    std::wstring header;
    int appliesTo = 0;              // 0 all, 1 administrator, 2 standard user
    int modeForAdminByNonAdmin = 0; // NADOWHERE: 0, 1 or 2
    std::wstring text;              // every line of the block, each preceded by CR LF
    // A helper task made for "<NOUAC>" links: their 1-based numbers in the link list (at most 51) and
    // the name the task was given.
    std::vector<int> linkSlots;
    std::wstring helperTaskName;
    bool created = false; // the CREATE pass registered the task fully
    bool result = false;  // the item's action succeeded
};

// A scheduled-task block handed to the uninstaller.
struct TaskRecordItem {
    std::wstring kind; // "UNINSTALLDELETE", ...
    std::wstring text; // the block's lines, CR LF between them
};

// One ACLITEM block of <MISCELLANEOUS>.
struct AclItem {
    std::wstring header;
    std::wstring when;
    std::wstring appliesTo;
    std::wstring mode;
    std::wstring permission;
    std::wstring object;
    std::wstring customLine;
    // Set by the permission pass, from a verified backup only: the tool command that puts the object's
    // old permissions back at uninstall.
    std::wstring restoreCommand;
};

// One MODIFYRIGHTS line.
struct RightsItem {
    std::wstring account;
    bool add = false;
    std::wstring right;
    bool noUninstall = false;
    std::wstring noUninstallText;
};

// One FILETYPEASSOCIATE line.
struct FileAssociation {
    std::wstring extension;
    std::wstring program;
    std::wstring icon;
};

// One line of <RUNPROGRAMS>.
struct RunProgramEntry {
    std::wstring command;
    bool wait = true;
};

// One CUSTOMPREREQUISITE block, kept as written for the prerequisite checks.
struct PrerequisiteBlock {
    std::wstring name;
    std::vector<std::wstring> lines; // the lines between the opening and the closing line
};

// One UPGRADETHIS or PATCHTHIS line: an earlier version and, for UPGRADETHIS, an optional program to run
// when it is found.
struct UpgradeTarget {
    std::wstring target;
    std::wstring program;
};

// One entry of <UPGRADEFILES>.
struct UpgradeEntry {
    std::wstring oldPath;
    std::wstring newPath;
};

// The values the definition sets, named by their keys.
struct Settings {
    // <PROGRAMINFO>
    std::wstring NAME;
    std::wstring VERSION; // one leading space when not blank
    std::wstring INITIALFOLDER;
    std::wstring INITIALBASEPATH;
    std::int16_t UNINSTALLSUPPORT = 1;
    std::wstring PATCHINFO;
    bool PATCHNOUNINSTALLLINK = false;
    std::wstring NOINSTALLOS; // NOINSTALL and NOINSTALLOS share it
    // The UPGRADETHIS and PATCHTHIS lines in their order: the earlier installations looked for.
    std::vector<UpgradeTarget> UpgradeTargets;
    bool UPGRADELEAVEOLD = false;
    bool UPGRADELEAVEOLDREGISTRY = false;
    bool UPGRADEREMOVEOFB = true;
    std::int16_t UPGRADEFOLDERMODE = 1;
    bool INSTALLAS64BIT = false;
    bool PROCESSREGISTRYAS64BIT = false;
    bool PATCH5XFORMATFLAG = false;

    // <GUI>
    std::wstring WIZARDLEFTIMAGE;
    std::wstring WIZARDSMALLIMAGE;
    bool PROGRAMSCHECKVISIBLE = true;
    bool PROGRAMSCHECKVALUE = true;
    bool DESKTOPCHECKVISIBLE = true;
    bool DESKTOPCHECKVALUE = true;
    bool STARTMENUCHECKVISIBLE = false;
    bool STARTMENUCHECKVALUE = true;
    bool SHOWLINKCHANGEOPTION = false;
    bool SHOWWELCOME = false;
    bool WELCOMEVERSION = false;
    std::int16_t HIRESOLUTIONSCALE = 1;
    int USELANGUAGE = 0;
    bool SHOWPROGRESSBAR = true;
    bool FORCEOLDPROGRESSBAR = false;
    bool SHOWTASKPROGRESSBAR = true;
    std::wstring DISABLELANGUAGE;
    std::wstring GUITYPE; // as the definition gave it, upper-cased; empty when it gave none
    int WizardLook = 0;   // 0 none, or 4, 5, 6

    // <PUBLISHERINFO>
    std::wstring PUBLISHER;
    std::wstring PUBLISHERURL;
    std::wstring SUPPORTURL;

    // <PREREQUISITES>
    bool BYPASSADMINCHECK = false;
    std::int16_t ALLOWNONADMIN = 0;
    std::int16_t ADMINBYNONADMIN = 1;
    std::int16_t ADMINBYNONADMINBACKUP = 3;
    bool TREATADMINASNONADMIN = false;
    bool REQUIRESELEVATEDADMIN = false;
    std::wstring HD;
    std::wstring RAM;
    std::wstring CPU;
    std::int16_t CPUCOUNT = 0;
    std::int16_t VideoWidth = 0;
    std::int16_t VideoHeight = 0;
    std::int16_t VIDEOBIT = 0;
    bool NOLIMITOS = false;
    std::vector<PrerequisiteBlock> CustomPrerequisites;

    // <MISCELLANEOUS>
    bool AUDIOLOOP = false;
    bool AUDIOPLAY = false;
    std::wstring OPENPROGRAM;
    bool OpenProgramChecked = true;
    std::wstring OPENREADME;
    bool OpenReadmeChecked = true;
    std::wstring OPENURLINSTALL;
    std::wstring OPENURLUNINSTALL;
    std::wstring SETINSTALLEDPATCH;
    std::wstring SETINSTALLEDPATCHIFEXIST;
    bool KEEPLOGFILE = false;
    bool SHOWSUCCESSFUL = true;
    std::int16_t REGISTRATIONMODE = 0;
    bool ALWAYSREGISTER = true;
    std::wstring ACCESSTL;
    std::int16_t AUTOKEEPEXTRAFILES = 0;
    std::wstring UNINSTDIAG;
    std::int16_t REBOOT = 0;
    bool FORCESHELLUPDATE = true;
    std::wstring ARPICON;
    std::int16_t UNINSTALLSHELLREFRESH = 0;
    bool NOVIRTUALSTOREPROCESS = false;
    bool NOSYSTEMRESTORE = false;
    bool INSTALLIU = true;
    bool INSTALLINTERMEDIARY = false;
    bool ACLNOAUTORESTORE = false;
    std::vector<TaskItem> TaskItems;
    std::vector<AclItem> AclItems;
    std::vector<RightsItem> RightsItems;
    std::vector<FileAssociation> FileAssociations;

    // <DISCLAIMER>
    std::wstring DisclaimerText;
    // Slot 0 is "DEFAULT", slots 1 to 12 the languages in USELANGUAGE order.
    std::array<std::wstring, 13> DisclaimerFiles;
    std::int16_t DISCLAIMERTYPE = 0;

    // <INSTALL> (entry N at index N - 1; entry 1 may be reserved for the uninstaller) and <UPGRADEFILES>
    InstallEntryList InstallEntries;
    int UninstallerEntryIndex = 0;
    std::vector<UpgradeEntry> UpgradeEntries;

    // <LINKS> and <REGISTRY>
    std::vector<LinkEntry> Links;
    RegistryStatementLists Registry;

    // <UNINSTALLFILES> and <UNINSTALLREGISTRY>, trimmed lines as written
    std::vector<std::wstring> UninstallFiles;
    std::vector<std::wstring> UninstallRegistry;

    // <RUNPROGRAMS>, <UNINSTALLRUNPROGRAMS>
    std::vector<RunProgramEntry> RunProgramEntries;
    std::vector<std::wstring> UninstallRunPrograms;

    // Message blocks
    std::wstring StartupMessage;
    std::wstring FolderChangeMessage;
    std::wstring SuccessEndMessage;

    std::wstring UninstallerName;
};

} // namespace zev
