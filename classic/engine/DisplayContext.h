#pragma once

#include <string>

namespace host {
class DirectDraw;
}

namespace classic {

class Surface;
class VekFileManager;

// What every object of the classic program needs of the display it belongs to:
// the DirectDraw object and its front and back surfaces, the play-field scroll,
// the debug level, the file manager, the log and the fatal-error routine. The
// display implements it; tests supply their own.
class DisplayContext {
public:
    virtual ~DisplayContext() = default;

    // Ends the program with the function, text and result code. Should an
    // implementation return, the caller throws std::runtime_error with the text.
    virtual void fatalError(const std::string& where, const std::string& text, int code) = 0;
    virtual void log(const std::string& line) = 0;

    virtual host::DirectDraw* directDraw() = 0;
    virtual VekFileManager& fileManager() = 0;
    virtual Surface* frontSurface() = 0;
    virtual Surface* backSurface() = 0;
    // The window that a windowed display's front clipper is bound to.
    virtual void* window() = 0;

    virtual int displayWidth() const = 0;
    virtual int displayHeight() const = 0;
    virtual bool fullScreen() const = 0;
    virtual int scrollX() const = 0;
    virtual int scrollY() const = 0;
    virtual int debugLevel() const = 0;
};

} // namespace classic
