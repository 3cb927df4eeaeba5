#pragma once
// The VCL-style application: its title, the message loop that runs until
// Terminate, and ProcessMessages for programs that run loops of their own.

#include <string>

namespace host {

class TApplication {
public:
    std::string Title;

    // Dispatches window messages until Terminate was called or WM_QUIT arrives.
    void Run();
    // Dispatches every message already waiting and returns.
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return terminated_; }

private:
    bool terminated_ = false;
};

TApplication& Application();

} // namespace host
