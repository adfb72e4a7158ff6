#include <windows.h>

// The uninstaller's entry. It undoes what the uninstall definition file records.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return 0;
}
