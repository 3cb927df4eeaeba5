// The classic program's entry: the application, its form and the message loop. Everything else
// runs from the form's first paint.

#include <exception>
#include <memory>
#include <string>

#include "classic/TForm1.h"
#include "host/vcl/EndRequest.h"
#include "host/vcl/TApplication.h"
#include "host/win32/DisplayCheck.h"
#include "host/win32/MessageBox.h"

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
        form.reset();
        return 0;
    } catch (const std::exception& error) {
        host::MessageBoxW(nullptr, error.what(), "Vornak", host::MB_ICONERROR);
        return 1;
    }
}
