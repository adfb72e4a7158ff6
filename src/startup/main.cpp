#include <windows.h>

#include <memory>

#include "run/end_setup.h"
#include "run/setup.h"
#include "startup/startup.h"
#include "ui/setup_user_interface.h"

// The process entry: the start-up sequence, then the message loop that carries every window. The run
// ends through EndSetup, which ends the process.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto setup = std::make_unique<zev::Setup>();
    zev::ui::SetupUserInterface windows;
    setup->userInterface = &windows;
    zev::Startup startup(*setup);
    startup.StartProgram();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    zev::EndSetup(*setup);
}
