#pragma once
// A VCL-style form: one top-level window whose activation, paint, close and
// destruction reach the form's handlers. Paint requests are posted messages,
// so the first paint arrives through the application's message loop after the
// window has been shown and activated.

#include <string>

#include "host/win32/MessageQueue.h"
#include "host/win32/Window.h"

namespace host {

inline constexpr UINT WM_PAINT = 0x000F;

class TForm {
public:
    // borderless: bsNone; the client area is width x height, centred on the screen.
    TForm(const std::string& caption, int clientWidth, int clientHeight, bool borderless);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return window_; }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    const std::string& Caption() const { return caption_; }

    // Shows the window (which activates it) and asks for a paint.
    void Show();
    // Posts a paint request, as invalidating the whole client area does.
    void Invalidate();

    virtual void FormActivate() {}
    virtual void FormPaint() {}
    virtual void FormClose() {}

    // The form a window belongs to, or null.
    static TForm* fromHandle(HWND window);

private:
    static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    std::string caption_;
    int clientWidth_;
    int clientHeight_;
    HWND window_ = nullptr;
};

} // namespace host
