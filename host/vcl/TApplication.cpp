/*
 * Moves queued messages on to the window procedures, either blocking until the program ends or
 * draining what waits, with one stop flag shared by both loops.
 */
#include "host/vcl/TApplication.h"

#include "host/win32/MessageQueue.h"

namespace host {

void TApplication::Run() {
    MSG message;
    while (!terminated_) {
        if (GetMessageW(&message, nullptr, 0, 0) == 0) {
            terminated_ = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    // The flag alone would not wake a Run blocked in GetMessageW; the quit message makes that call
    // return 0.
    PostQuitMessage(0);
}

TApplication& Application() {
    static TApplication application;
    return application;
}

} // namespace host
