#include <windows.h>

#include <memory>

#include "startup/end_setup.h"
#include "startup/setup.h"
#include "startup/startup.h"

// The process entry: the start-up sequence, then the message loop that carries every window. The run
// ends through EndSetup, which ends the process.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    auto setup = std::make_unique<zev::Setup>();
    zev::Startup startup(*setup);
    startup.StartProgram();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    zev::EndSetup(*setup);
}
