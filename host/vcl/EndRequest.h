#pragma once
// A request from outside to end the program: SIGTERM, SIGINT or the window's
// close button. Such a request only raises a flag; the program's own loops and
// waits look at it and wind down through their normal ends, so that the
// program shuts down in its usual destroy order and saves what it saves.
//
// The close button is seen through an SDL event watch rather than through the
// message queue: a watch runs when the display's events enter SDL's queue,
// that is whenever anything pumps them, and the keyboard is pumped at every
// input poll. So a close is noticed while the program dispatches no window
// messages (its intro, closing screens and key waits poll the keyboard but
// never look at the queue), and a close event left unread in the queue still
// counts at once.

#include <csignal>

namespace host {

class EndRequest {
public:
    // Catches SIGTERM, SIGINT and the display's close and quit events while it
    // lives; destroying it puts the previous signal actions back. Make it
    // before the window, so that no signal finds SDL's handlers in place.
    EndRequest();
    ~EndRequest();
    EndRequest(const EndRequest&) = delete;
    EndRequest& operator=(const EndRequest&) = delete;

    // Whether the program was asked to end.
    static bool pending();
    // Asks the program to end. Async-signal-safe: it only stores a flag.
    static void request();
    // Forgets a request (tests, which end many scripted runs in one process).
    static void clear();

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace host
