/*
 * Keeps one process-wide list of topic and text pairs on which posting, withdrawing, joining and
 * clearing all work. There is no lock, so calls must not overlap across threads.
 */
#include "classic/game/RunNotices.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace classic {

namespace {

std::vector<std::pair<std::string, std::string>>& standingNotices() {
    static std::vector<std::pair<std::string, std::string>> notices;
    return notices;
}

} // namespace

void RunNotices::post(const std::string& topic, const std::string& text) {
    std::fprintf(stderr, "vornak: %s\n", text.c_str());
    std::fflush(stderr);
    auto& notices = standingNotices();
    // At most one entry exists per topic, and a repost keeps its place: posting A, B, then A again
    // leaves A's new text first.
    const auto found = std::find_if(notices.begin(), notices.end(), [&](const auto& n) { return n.first == topic; });
    if (found != notices.end())
        found->second = text;
    else
        notices.emplace_back(topic, text);
}

void RunNotices::withdraw(const std::string& topic) {
    auto& notices = standingNotices();
    // An unknown topic matches nothing and leaves the list as it was.
    notices.erase(std::remove_if(notices.begin(), notices.end(), [&](const auto& n) { return n.first == topic; }),
                  notices.end());
}

std::string RunNotices::text() {
    std::string all;
    for (const auto& notice : standingNotices())
        all += (all.empty() ? "" : "\n") + notice.second;
    return all;
}

void RunNotices::clear() { standingNotices().clear(); }

} // namespace classic
