#pragma once

// Texts our programs write that the unit tests and the end-to-end tests both check: the refusals of a
// definition, the reasons a silent run leaves, and the layout of the uninstall definition file. They are
// written out here, apart from the programs' own copies, so that a changed text fails a test.
#include <string>

namespace zev::expected {

// ---------------------------------------------------------------------------------------------------
// Start-up and the outcome of an install

inline const std::wstring kMissingFiles =
    L"Setup Error! Did you extract your files?  This setup program could not access one or more of the "
    L"files it needed.  If you received this program as a .ZIP file, make sure you EXTRACT all of the "
    L"files to the same folder before running Setup.";

inline const std::wstring kFilesAlreadyExist =
    L"One or more of the files that need to be installed already exist in the target folder.";

inline const std::wstring kInstallFailed = L"An error occurred while trying to install.";

// ---------------------------------------------------------------------------------------------------
// Definition errors

inline const std::wstring kMissingSections = L"Setup Error: The Setup definition file is missing the "
                                             L"<PROGRAMINFO> and/or <INSTALL> sections.  Setup aborted.";

inline const std::wstring kMissingValues =
    L"Setup Error: The Setup definition file is missing some of the values it needs. Setup aborted.";

inline const std::wstring kMissingName =
    L"ZEVset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> section.";

inline const std::wstring kDiskSpaceUnit =
    L"HD: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after number";
inline const std::wstring kMemoryUnit =
    L"RAM: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after number";
inline const std::wstring kProcessorUnit =
    L"CPU: setting must specify M or G (for megahertz or gigahertz) after number";
inline const std::wstring kScreenFormat = L"VIDEORES: setting must be in format like 800x600, etc.";

// A setting of older versions, named first: "DOTNETVERSION is no longer supported ...".
inline std::wstring NoLongerSupported(const std::wstring& setting) {
    return setting +
           L" is no longer supported in ZEV Setup. Its functionality is implemented elsewhere. Please "
           L"read the Version Changes section of ZEV Setup Help for v6.0.";
}

inline const std::wstring kAdminByNonAdminBackup = L"ZEVSet.dat error: The ADMINBYNONADMINBACKUP setting can "
                                                   L"only be a 0, 2, or 3. See help for further info.";

inline const std::wstring kMissingCustomPrerequisiteEnd =
    L"ZEVSET.DAT ERROR: You are missing a closing /CUSTOMPREREQUISITE line in the <PREREQUISITES> section.";
inline const std::wstring kMissingTaskEnd =
    L"ZEVSET.DAT ERROR: You are missing a closing /TASKSCHEDULERITEM line in the <MISCELLANEOUS> section.";
inline const std::wstring kMissingAclEnd =
    L"ZEVSET.DAT ERROR: You are missing a closing /ACLITEM line in the <MISCELLANEOUS> section.";

// `value` as the definition gave it.
inline std::wstring InvalidGuiType(const std::wstring& value) {
    return L"ZEVset.dat error: The GUITYPE setting has an invalid value: \"" + value +
           L"\".  Use CLASSIC, WIZARD or WIZARD1 to WIZARD6.";
}

inline const std::wstring kInvalidRight =
    L"ZEVset.dat ERROR: A <RIGHT> setting in a MODIFYRIGHTS statement contains an invalid value.";
inline const std::wstring kMissingRight = L"ZEVset.dat ERROR: You are missing a <RIGHT> setting in a "
                                          L"MODIFYRIGHTS statement, or the <RIGHT> setting "
                                          L"is incorrectly before the <TYPE> setting.";
inline const std::wstring kMissingRightsType =
    L"ZEVset.dat ERROR: You are missing a <TYPE> setting in a MODIFYRIGHTS statement.";

inline const std::wstring kAclNeedsUninstallSupport =
    L"ZEVSET.DAT ERROR: You must enable Uninstall Support in order to use ACLITEM (Security Permissions).";

inline const std::wstring kRecursiveUninstallFiles =
    L"ZEVset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section.";

inline const std::wstring kWildcardIntoSystemFolder =
    L"ZEVset.dat error: You cannot use multi-file copy lines (i.e. *.*) with files going into the System "
    L"folder.  You must list any System files one by one.";

inline const std::wstring kUpgraderInRunPrograms =
    L"ZEVset.dat ERROR: It appears that you have the upgrader program running in the <RUNPROGRAMS> section.  "
    L"Starting with version 3.0 of ZEV Setup, the upgrader program is NO LONGER USED! See the help file. ZEV "
    L"Setup will now end.";

// ---------------------------------------------------------------------------------------------------
// The uninstall definition file

inline const std::wstring kUninstallFileStars =
    L"****************************************************************";
inline const std::wstring kUninstallFileTitle =
    L"*UNINSTALL DEFINITION FILE                                     *";

// Between the files and the folders setup created in <UNINSTALLFILES>.
inline const std::wstring kCreatedFoldersFlag = L"--SETUPCREATEDFOLDERSFLAG--";

inline std::wstring UninstallerFileNameLine(const std::wstring& fileName) {
    return L"CORRESPONDING_UNINSTALLER_FILENAME:" + fileName;
}

inline std::wstring UninstallerFullPathLine(const std::wstring& path) {
    return L"CORRESPONDING_UNINSTALLER_FULLPATH:" + path;
}

// The last line; without it the uninstaller takes the file as cut short.
inline std::wstring UninstallFileEnd(const std::wstring& nameAndVersion) {
    return L"*****END OF UNINSTALL DEFINITION FILE FOR " + nameAndVersion + L"*****";
}

} // namespace zev::expected
