/*
 * Ties each window handle to its form object, so that one static window procedure can serve every
 * form. The constructor registers the shared window class, creates the window and enters the pair
 * in a table; the destructor removes it. A message is looked up in that table by its handle and
 * goes to the form's virtual handlers, or to the default procedure when no form is found.
 */
#include "host/vcl/TForm.h"

#include <map>
#include <stdexcept>

#include "host/vcl/EndRequest.h"

namespace host {

namespace {

std::map<HWND, TForm*>& forms() {
    static std::map<HWND, TForm*> table;
    return table;
}

const char* const formClass = "TForm";

void registerFormClass(WNDPROC proc) {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.lpszClassName = formClass;
    RegisterClassExW(&windowClass);
    registered = true;
}

} // namespace

TForm::TForm(const std::string& caption, int clientWidth, int clientHeight, bool borderless)
    : caption_(caption), clientWidth_(clientWidth), clientHeight_(clientHeight) {
    registerFormClass(&TForm::windowProc);
    const DWORD style = borderless ? WS_POPUP : (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    window_ = CreateWindowExW(0, formClass, caption, style, CW_USEDEFAULT, CW_USEDEFAULT, clientWidth, clientHeight,
                              nullptr, nullptr, nullptr, nullptr);
    if (window_ == nullptr)
        throw std::runtime_error("Cannot create the window of form " + caption);
    // Until this entry exists, a message for the new window finds no form and falls through to
    // DefWindowProcW.
    forms()[window_] = this;
}

TForm::~TForm() {
    // The entry goes first, so that messages caused by DestroyWindow no longer reach a form whose
    // derived part is already gone.
    forms().erase(window_);
    if (IsWindow(window_))
        DestroyWindow(window_);
}

void TForm::Show() {
    ShowWindow(window_, SW_SHOW);
    Invalidate();
}

// Posting keeps FormPaint out of the caller's stack: it runs once a message loop dispatches the
// request.
void TForm::Invalidate() { PostMessageW(window_, WM_PAINT, 0, 0); }

TForm* TForm::fromHandle(HWND window) {
    const auto found = forms().find(window);
    return found == forms().end() ? nullptr : found->second;
}

LRESULT TForm::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm* form = fromHandle(window);
    return form != nullptr ? form->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TForm::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The low word is 0 when the window loses activation, which calls no handler.
        if (LOWORD(wParam) != 0)
            FormActivate();
        return 0;
    case WM_PAINT:
        FormPaint();
        return 0;
    case WM_CLOSE:
        // As with a VCL program's main form, closing asks the program to end; the
        // window stays until the form is destroyed, so that the program can wind
        // down on it in its own time.
        FormClose();
        EndRequest::request();
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

} // namespace host
