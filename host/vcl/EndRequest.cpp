#include "host/vcl/EndRequest.h"

#include <SDL.h>

#include <atomic>

namespace host {
namespace {

// Signal handlers may touch only lock-free atomics.
std::atomic<bool> endRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the end flag is set from signal handlers");

extern "C" void onEndSignal(int) { EndRequest::request(); }

// Runs on the thread that pushes the event (the one pumping the display):
// it only raises the flag and lets the event go on to the queue.
int watchDisplayEvents(void*, SDL_Event* event) {
    if (event->type == SDL_QUIT ||
        (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE)) {
        EndRequest::request();
    }
    return 1;
}

void catchSignal(int signalNumber, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = &onEndSignal;
    sigemptyset(&action.sa_mask);
    // Sleeps and reads go on after the handler; the flag is looked at soon after.
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, previous);
}

} // namespace

EndRequest::EndRequest() {
    // Taking the signals ourselves keeps SDL's own handlers out: those only
    // post a quit event that nobody reads while the program waits.
    catchSignal(SIGTERM, &previousTerm_);
    catchSignal(SIGINT, &previousInt_);
    // SDL's event loop stays up while the watch lives, whatever windows come
    // and go: stopping the loop (as closing the last window would) drops every
    // watch.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_AddEventWatch(&watchDisplayEvents, nullptr);
}

EndRequest::~EndRequest() {
    SDL_DelEventWatch(&watchDisplayEvents, nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

bool EndRequest::pending() { return endRequested.load(); }

void EndRequest::request() { endRequested.store(true); }

void EndRequest::clear() { endRequested.store(false); }

} // namespace host
