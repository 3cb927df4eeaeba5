#pragma once

#include <string>

namespace classic {

// What went wrong during a run that the player has to hear of although the run goes on (a score
// file that cannot be read or written). Each notice goes to standard error at once and is kept
// under its topic, so that the program can show what still stands once the run is over.
class RunNotices {
public:
    // Writes "vornak: <text>" to standard error and keeps the text, replacing the topic's earlier one.
    static void post(const std::string& topic, const std::string& text);
    // Drops the topic's notice: what it told of has been put right (a later save succeeded).
    static void withdraw(const std::string& topic);
    // The notices that stand, one a line in the order of their topics' first post; empty when none.
    static std::string text();
    static void clear();
};

} // namespace classic
