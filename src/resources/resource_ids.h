#pragma once

// Numbered resources of the setup program. Raw-data resources (type RCDATA) by number.
#define ZEV_RCDATA_UNINSTALLER 5
#define ZEV_RCDATA_ANIMATION_SUPPORT 15
#define ZEV_RCDATA_INTERNET_UPDATER 16
#define ZEV_RCDATA_DEFINITION 17
// The intermediary of elevated shortcuts: resource type "INTERMEDIARY", number 12.
#define ZEV_INTERMEDIARY_RESOURCE 12

// The message pictures (type PNG).
#define ZEV_PNG_WIN7QUESTION 1
#define ZEV_PNG_WIN7INFO 2
#define ZEV_PNG_XPQUESTION 3
#define ZEV_PNG_XPINFO 4
