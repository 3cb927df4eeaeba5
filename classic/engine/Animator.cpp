#include "classic/engine/Animator.h"

#include <bit>
#include <stdexcept>

namespace classic {

namespace {

constexpr int32_t opEnd = 0;
constexpr int32_t opFrame = 1;
constexpr int32_t opWait = 2;
constexpr int32_t opLoadSound = 3;
constexpr int32_t opPlaySound = 4;
constexpr int32_t opStopSound = 5;

constexpr size_t soundNameBytes = 256;

constexpr uint16_t endOfFrame = 0x8000;

// 5-5-5 pixels on a 5-6-5 display: shift red and green up a bit; green's new low bit stays 0.
uint16_t to565(uint16_t p) {
    return uint16_t(((p & 0xFFE0) << 1) | (p & 0x001F));
}

}  // namespace

Animator::Animator(AnimatorHost& display, const std::string& path, int bufferWords)
    : target(&display.backBuffer()), display_(display), bufferWords_(bufferWords) {
    if (path != noFile)
        open(path);
}

void Animator::fail(const std::string& text, int code) {
    // Nothing more is read from a script that failed, whatever the fatal routine does.
    finish();
    display_.fatalError("Animator::process()", text, code);
    throw std::runtime_error("Animator::process(): " + text);
}

int32_t Animator::readI32() {
    uint8_t b[4] = {};
    stream->read(reinterpret_cast<char*>(b), 4);
    if (!*stream)
        fail("Animation " + path_ + " ends before its end command", -1);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void Animator::finish() {
    frameBuffer.clear();
    frameBuffer.shrink_to_fit();
    readPos = 0;
    stream.reset();
    done = 1;
}

void Animator::open(const std::string& path) {
    frameBuffer.clear();
    path_ = path;
    stream = display_.openFile(path);
    done = 0;
    width = readI32();
    height = readI32();
    frameDelay = readI32();
    if (width <= 0 || height <= 0 || width > maxDimension || height > maxDimension)
        fail("Animation " + path + " has an invalid size " + std::to_string(width) + " x " + std::to_string(height),
             -1);
    int64_t words = bufferWords_ > 0 ? int64_t(bufferWords_)
                                     : int64_t(width + 1) * (height + 1) + int64_t(height) * 4;
    bufferBytes = int32_t(words * 2 > INT32_MAX ? INT32_MAX : words * 2);
}

void Animator::process() {
    while (stream) {
        int32_t opcode = readI32();
        switch (opcode) {
        case opEnd:
            finish();
            return;
        case opFrame:
            readFrame();
            return;
        case opWait:
            display_.waitSkippable(readI32());
            break;
        case opLoadSound:
            loadSound();
            break;
        case opPlaySound:
            playSound();
            break;
        case opStopSound:
            stopSound();
            break;
        default:
            break;  // unknown commands carry no operands
        }
    }
}

void Animator::readFrame() {
    int32_t size = readI32();
    if (size >= bufferBytes)
        fail("Frame size bigger than buffer!", size);
    if (size < 0)
        fail("Frame size is negative!", size);
    size_t words = size_t(size) / 2;  // an odd last byte belongs to no word
    if (frameBuffer.size() < (size_t(size) + 1) / 2)
        frameBuffer.resize((size_t(size) + 1) / 2);
    stream->read(reinterpret_cast<char*>(frameBuffer.data()), size);
    if (!*stream)
        fail("Animation " + path_ + " ends inside a frame", size);
    // The file is little-endian; turn the words round on a big-endian machine.
    if constexpr (std::endian::native == std::endian::big)
        for (size_t i = 0; i < words; ++i)
            frameBuffer[i] = uint16_t(frameBuffer[i] >> 8 | frameBuffer[i] << 8);
    drawFrame(words);
}

void Animator::drawFrame(size_t words) {
    PixelLock lock;
    if (!target->lockPixels(lock))
        return;  // the frame is lost; the next delta lands on an older picture
    decode(lock, words);
    target->unlockPixels();
}

void Animator::decode(const PixelLock& lock, size_t words) {
    const bool convert = display_.pixelFormat565();
    const int64_t pitch = lock.pitchBytes / 2;
    const int64_t right = pitch < lock.width ? pitch : lock.width;
    int64_t cx = x;
    int64_t cy = y;
    readPos = 0;
    // Runs and line feeds are not checked by the format; a pixel outside the locked surface is
    // dropped and the frame carries on, and a run that outlasts the record ends the frame.
    while (readPos < words) {
        uint16_t w = frameBuffer[readPos++];
        if (w == endOfFrame)
            return;
        if (w > endOfFrame) {
            cy += 0x10000 - int64_t(w);
            cx = x;
            continue;
        }
        cx += w;
        if (readPos >= words)
            return;
        uint16_t count = frameBuffer[readPos++];
        if (count > words - readPos)
            return;
        bool rowInside = cy >= 0 && cy < lock.height;
        for (uint16_t i = 0; i < count; ++i, ++cx) {
            uint16_t p = frameBuffer[readPos++];
            if (rowInside && cx >= 0 && cx < right)
                lock.pixels[cy * pitch + cx] = convert ? to565(p) : p;
        }
    }
}

void Animator::loadSound() {
    char name[soundNameBytes] = {};
    stream->read(name, soundNameBytes);
    if (!*stream)
        fail("Animation " + path_ + " ends before its end command", -1);
    size_t length = 0;
    while (length < soundNameBytes && name[length] != '\0')
        ++length;
    // A sound that cannot be made still takes its number, so later indices stay right.
    sounds.push_back(display_.loadSound(std::string(name, length)));
}

AnimationSound* Animator::playableSound(int32_t index) const {
    if (!display_.soundEnabled() || index < 0 || size_t(index) >= sounds.size())
        return nullptr;
    AnimationSound* sound = sounds[size_t(index)].get();
    return sound && sound->hasBuffer() ? sound : nullptr;
}

void Animator::playSound() {
    int32_t index = readI32();
    uint8_t loop[4] = {};
    stream->read(reinterpret_cast<char*>(loop), 4);
    if (!*stream)
        fail("Animation " + path_ + " ends before its end command", -1);
    if (AnimationSound* sound = playableSound(index)) {
        sound->stop();
        sound->rewind();
        sound->play(loop[0] != 0);  // only the first loop byte counts
    }
}

void Animator::stopSound() {
    if (AnimationSound* sound = playableSound(readI32()))
        sound->stop();
}

}  // namespace classic
