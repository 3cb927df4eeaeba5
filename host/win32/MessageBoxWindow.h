#pragma once
// The window of a message box, in the program's own process: a small SDL
// window showing the box's picture, and a loop that waits for the answer.
//
// Keys act as on any message box: Enter and Space take the marked button,
// Escape gives the Escape answer (Cancel, No, or OK when OK is the only
// button), Tab and the arrow keys move the mark, and a click takes a button.
// The box is modal to the whole program, so keys pressed in the program's
// other windows count too. The window's close button gives the Escape answer.
//
// A request to end the program ends the box at once with the Escape answer:
// SIGTERM and SIGINT are caught while the box is open and handed on, once it
// has closed, to whatever handled them before (the program's own end request,
// or SDL's, which turns them into a quit event); a quit event that arrives
// while the box is open is put back for the program to see.

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>

#include "host/win32/MessageBoxPicture.h"

struct SDL_Window;
union SDL_Event;

namespace host {

class MessageBoxWindow {
public:
    MessageBoxWindow(std::string caption, std::string text, UINT flags);
    // Closes the box if it is still open.
    ~MessageBoxWindow();
    MessageBoxWindow(const MessageBoxWindow&) = delete;
    MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

    // Makes and shows the window, raised above the others with the keyboard's
    // focus. False when the display or the font refuses; the caller then has
    // to tell the text some other way.
    bool open();
    // Waits for the answer, closes the box and returns the answer.
    int run();
    // Takes one event of the display; run() hands each over as it arrives.
    void handleEvent(const SDL_Event& event);

    bool answered() const { return answer_ != 0; }
    int answer() const { return answer_; }
    // The button that Enter and Space take.
    int focusedButton() const { return focused_; }
    std::uint32_t windowId() const;
    // The box's layout, once open() has made it.
    const MessageBoxPicture* picture() const { return picture_.get(); }

private:
    void catchEndSignals();
    void close();
    void moveFocus(int step);
    void show();

    std::string caption_;
    std::string text_;
    UINT flags_;
    std::unique_ptr<MessageBoxPicture> picture_;
    SDL_Window* window_ = nullptr;
    bool videoHeld_ = false;
    bool signalsHeld_ = false;
    bool quitSeen_ = false;
    int focused_ = 0;
    int pressed_ = -1;
    int answer_ = 0;
    std::string savedQuitHint_;
    bool hadQuitHint_ = false;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace host
