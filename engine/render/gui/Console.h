#pragma once
// The engine's text console: a history of coloured lines and an input line,
// drawn over the game in the engine's default font. While open it takes the
// typed characters, lets the user scroll the history with Page Up/Down (Shift
// for 20 lines at a time) and hands each entered line to executeCommand.
// Closed, which is how it starts, it ignores keys and draws nothing, so the
// game gets all input.
// Main thread only; the history and scroll position are guarded by a mutex.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/VString.h"
#include "engine/render/Context.h"

class Console : public Context {
public:
    struct Line {
        // 0xAARRGGBB; alpha 0 marks a highlighted line (black text on a bar
        // of the colour made opaque).
        std::uint32_t colour = 0;
        VString text;
    };

    // One piece of a history line too wide for the view.
    struct Segment {
        std::size_t start = 0;
        std::size_t count = 0;
    };

    static constexpr std::uint32_t kEchoColour = 0xFF00FFFFu;
    static constexpr std::int32_t kPageUp = 201;
    static constexpr std::int32_t kPageDown = 209;

    Console();
    ~Console() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Appends a line and logs it; a view showing the newest line follows it.
    void addLine(std::uint32_t colour, const VString& text);
    // The hook for an entered line; nothing here: no commands exist.
    virtual void executeCommand(const VString& line);

    // A new graphics device (level 1 to 2): the view may have changed size.
    void presentationChanged(std::int32_t from, std::int32_t to) override;
    void onUpdate(double time, double dt) override;
    void drawContents() override;

    // The pieces a line of textLength characters, measuring textWidth, is cut
    // into for a view viewWidth wide; index 0 is the first piece of the text.
    static std::vector<Segment> splitLine(std::size_t textLength, double textWidth, double viewWidth);

    std::vector<Line> lines;
    // The history line shown lowest; -1 while the history is empty.
    std::int32_t scroll = -1;
    VString inputLine;
    std::uint8_t bOpen = 0;
    std::mutex mutex;

private:
    void placeCamera();
    void typeCharacters(const VString& text);
    void scrollByKeys();
};
