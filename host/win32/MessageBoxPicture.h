#pragma once
// What a message box looks like: a caption bar, the icon of its kind, its text
// wrapped to fit the screen and a row of buttons, laid out for one screen size
// and drawn by the CPU with the system font. The box's window shows this
// picture; a test can draw it without any window and look at the pixels.
//
// The box is never wider than the screen minus a margin on each side: lines
// break between words, and a word longer than a line (a long path) breaks
// after a separator inside it or, failing that, between two characters. Text
// too tall for the screen ends its last shown line with an ellipsis.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/gdi/GdiTypes.h"

namespace host {

class MessageBoxPicture {
public:
    struct Button {
        std::string label;
        int answer = 0; // IDOK, IDCANCEL, IDYES or IDNO
        int left = 0, top = 0, width = 0, height = 0;
    };

    // Room kept free between the box and each edge of the screen.
    static constexpr int kScreenMargin = 32;
    // Lines longer than this are hard to read even where the screen is wider.
    static constexpr int kLongestLine = 560;

    // Lays out a box with this caption, text (UTF-8) and MB_* flags for a
    // screen, or its usable area, of the given size in pixels.
    MessageBoxPicture(const std::string& caption, const std::string& text, UINT flags, int screenWidth,
                      int screenHeight);
    ~MessageBoxPicture();
    MessageBoxPicture(const MessageBoxPicture&) = delete;
    MessageBoxPicture& operator=(const MessageBoxPicture&) = delete;

    // False when the system font could not be loaded: there is nothing to show.
    bool usable() const { return usable_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The text as it is shown, one UTF-8 string per line.
    const std::vector<std::string>& lines() const { return lines_; }
    // The widest a line of text may be, in pixels.
    int lineLimit() const { return lineLimit_; }
    // The buttons from left to right; the first is the default one.
    const std::vector<Button>& buttons() const { return buttons_; }
    // The answer of Escape and of the window's close button: Cancel, No, or OK
    // when OK is the only button.
    int escapeAnswer() const;
    // The index of the button under the point (box pixels), or -1.
    int buttonAt(int x, int y) const;
    // The width of a UTF-8 text in the font of the box's text.
    int textWidth(const std::string& utf8) const;

    // The box drawn with button `focused` marked as the one Enter and Space
    // answer: width() × height() pixels 0x00RRGGBB, rows from the top.
    std::vector<std::uint32_t> draw(int focused) const;

private:
    int advanceOf(char32_t c) const;
    int widthOf(const std::u32string& text) const;
    std::vector<std::u32string> wrap(const std::u32string& text, int limit) const;
    void breakLongWord(std::u32string& word, int limit, std::vector<std::u32string>& into) const;
    void fitHeight(std::vector<std::u32string>& lines, int room) const;
    void layOutButtons(UINT flags);

    HDC measuring_ = nullptr;
    HFONT textFont_ = nullptr;
    HFONT captionFont_ = nullptr;
    bool usable_ = false;
    int lineHeight_ = 0;
    int width_ = 0, height_ = 0;
    int lineLimit_ = 0;
    int textLeft_ = 0, textTop_ = 0;
    int captionHeight_ = 0;
    UINT icon_ = 0;
    std::string caption_;
    std::vector<std::string> lines_;
    std::vector<Button> buttons_;
    mutable std::unordered_map<char32_t, int> advances_;
};

} // namespace host
