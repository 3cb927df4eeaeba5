// The classic program's entry: the application, its form and the message loop. Everything else
// runs from the form's first paint.

#include <exception>
#include <memory>
#include <string>

#include "classic/TForm1.h"
#include "classic/game/RunNotices.h"
#include "host/vcl/EndRequest.h"
#include "host/vcl/TApplication.h"
#include "host/win32/DisplayCheck.h"
#include "host/win32/MessageBox.h"

namespace {

// What went wrong with the player's files (the score file) was written to standard error when it
// happened; a player at the screen is shown what still stands once the run is over. Not after a
// request to end, which must end the program at once, nor without a display, where the box would
// only repeat the standard-error lines.
void showRunNotices() {
    const std::string notices = classic::RunNotices::text();
    if (notices.empty() || host::EndRequest::pending() || host::messageBoxIsHeadless())
        return;
    host::MessageBoxW(nullptr, notices, "Vornak", host::MB_ICONWARNING);
}

} // namespace

int main() {
    if (!host::displayOrHeadlessRequested("vornak")) {
        return 1;
    }
    // SIGTERM, Ctrl+C and the close button end the run through the form's own sequence and
    // destruction, so that the high scores are still written.
    host::EndRequest endRequests;
    try {
        host::TApplication& application = host::Application();
        application.Title = "Vornak";
        auto form = std::make_unique<classic::TForm1>();
        classic::Form1 = form.get();
        form->Show();
        application.Run();
        classic::Form1 = nullptr;
        form.reset(); // the game's end saves the high scores
        showRunNotices();
        return 0;
    } catch (const std::exception& error) {
        host::MessageBoxW(nullptr, error.what(), "Vornak", host::MB_ICONERROR);
        return 1;
    }
}
