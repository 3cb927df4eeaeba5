/*
 * Moves the profile between its fields and a fixed-layout byte record, which is sealed on disk.
 * Defaults are laid down first, a readable file then replaces them as a whole and is clamped, and
 * the start of the run overwrites the presentation fields and the run's identity. At the end the
 * play time is added before the record is written. writeRecord and readRecord share one table of
 * offsets, and a flag set by load decides whether save may touch the stored file.
 */
#include "game/PlayerProfile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PlatformUtils.h"
#include "engine/core/Pcg32x2.h"
#include "engine/core/Vek.h"
#include "engine/platform/SealedFile.h"
#include "engine/platform/VekGraphics.h"
#include "game/RecordBytes.h"

namespace {

// Offsets of the record's fields.
constexpr std::size_t kTag = 0;
// These offsets are the file format: moving one makes records already stored read back wrongly. A
// new field needs an offset here and a line in both writeRecord and readRecord.
constexpr std::size_t kConstants = 32;
constexpr std::size_t kInstallId = 40;
constexpr std::size_t kRunId = 48;
constexpr std::size_t kHighScores = 56;
constexpr std::size_t kDetailLevel = 1356;
constexpr std::size_t kWhiteHighlights = 1360;
// The byte field before it ends at 1361; the offset skips to 1364, so the four-byte value starts
// on a multiple of four.
constexpr std::size_t kMaximumFps = 1364;
constexpr std::size_t kShowFps = 1368;
constexpr std::size_t kSoundQuality = 1372;
constexpr std::size_t kSoundVolume = 1376;
constexpr std::size_t kMusicVolume = 1380;
constexpr std::size_t kStereoPanning = 1384;
constexpr std::size_t kInGameMusic = 1385;
constexpr std::size_t kMuteAudio = 1386;
constexpr std::size_t kMouseCapture = 1387;
constexpr std::size_t kControlSetting = 1388;
constexpr std::size_t kMouseSensitivity = 1392;
constexpr std::size_t kControlSettings = 1396;
// Six settings of four bytes end here: 1396 + 24 = 1420. Twelve floats then reach 1420 + 48 =
// 1468, where the sizes start.
constexpr std::size_t kControlPositions = 1420;
constexpr std::size_t kControlSizes = 1468;
constexpr std::size_t kScreenMode = 1492;
constexpr std::size_t kVideoModeWidth = 1496;
constexpr std::size_t kVideoModeHeight = 1500;
constexpr std::size_t kMonitor = 1504;
constexpr std::size_t kWindowSize = 1508;
constexpr std::size_t kBorderlessQuality = 1512;
constexpr std::size_t kLetterbox = 1516;
constexpr std::size_t kBilinearFilter = 1517;
constexpr std::size_t kVsync = 1518;
constexpr std::size_t kMousePredictor = 1520;
constexpr std::size_t kAllowCheats = 1524;
constexpr std::size_t kConfirmTwice = 1525;
constexpr std::size_t kJoystickDeadZone = 1528;
constexpr std::size_t kIgnoreJoysticks = 1532;
constexpr std::size_t kKeyLeft = 1536;
constexpr std::size_t kKeyRight = 1544;
constexpr std::size_t kKeyUp = 1552;
constexpr std::size_t kKeyDown = 1560;
constexpr std::size_t kKeyFire = 1568;
constexpr std::size_t kKeyMissile = 1576;
constexpr std::size_t kJoystickIndex = 1584;
constexpr std::size_t kJoyFire = 1592;
constexpr std::size_t kJoyMissile = 1600;
constexpr std::size_t kJoyMenu = 1608;
constexpr std::size_t kKeyMenu = 1616;
constexpr std::size_t kMouseFireButton = 1620;
constexpr std::size_t kMouseMissileButton = 1624;
constexpr std::size_t kReserved = 1628;
// The 16-bit field before it ends at 1630; 1632 is the next multiple of eight, for a 64-bit time.
constexpr std::size_t kRunStart = 1632;
constexpr std::size_t kPlaySeconds = 1640;
constexpr std::size_t kRunning = 1644;
// Ties the row count and row size to the next offset: 56 + 5 * 260 = 1356. Another row or a longer
// name stops the build here instead of overlapping detailLevel.
static_assert(kHighScores + PlayerProfile::kHighScoreRows * HighScoreEntry::kRecordSize == kDetailLevel,
              "five 260-byte rows");
static_assert(kRunning < PlayerProfile::kRecordSize, "the last field lies inside the record");

constexpr float kDefaultControlPositions[12] = {0.91875f, 0.8555556f,  0.75625f, 0.8555556f, 0.91875f, -0.4148148f,
                                                0.75625f, -0.4148148f, 0.91875f, 0.2851852f, 0.75625f, 0.2851852f};
constexpr std::int32_t kDefaultControlSettings[6] = {11, 1, 11, 11, 0, 2};

// Works for an array of any length, not just two: element i goes to at + 4 * i, and the length
// comes from the array's type. It serves the two players' bindings and the six-element control
// arrays alike.
template <std::size_t N>
void putPair(RecordBytes& record, std::size_t at, const std::int32_t (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        record.putI32(at + 4 * i, values[i]);
    }
}

template <std::size_t N>
void getPair(const RecordBytes& record, std::size_t at, std::int32_t (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = record.getI32(at + 4 * i);
    }
}

// Overwrites the last byte whatever it held, so a name that came from the file without a
// terminator still ends inside its buffer.
template <std::size_t N>
void terminate(FixedUtf8String<N>& field) {
    field.bytes[N - 1] = 0;
}

std::int32_t clampInt(std::int32_t value, std::int32_t low, std::int32_t high) { return std::clamp(value, low, high); }

// A 0..1 setting of the graphics service on the 23-step scale, rounded.
std::int32_t toSteps(float fraction) {
    // Clamping first keeps the result within 0 to 23, and adding 0.5 before the cast cuts off the
    // fraction rounds to the nearest step. 0.25 gives 5.75 + 0.5 = 6.25, so 6; 1.0 gives 23.5, so
    // 23.
    return static_cast<std::int32_t>(std::clamp(fraction, 0.0f, 1.0f) * PlayerProfile::kSteps + 0.5f);
}

} // namespace

VString profileFileName() { return VString(U"VN1") + U".hst"; }

// ProfileSet seals its record with this text too, so a change here affects both files.
VString profileSealText() { return readSealKeyText(getProgramDirectoryWithSlash() + U"VN1.cfg.static"); }

PlayerProfile::PlayerProfile() {
    // The order matters. load leaves the fields alone when it finds nothing usable, so the
    // defaults must be there already; startRun needs the stored runStart and must have the last
    // word on the presentation fields.
    setDefaults();
    load();
    startRun(getCurrentTime());
}

PlayerProfile::~PlayerProfile() {
    // Before save, so that the stored record shows the run as ended and includes its seconds.
    endRun(getCurrentTime());
    save();
}

void PlayerProfile::setDefaults() {
    // Reading a fresh record gives every stored field a value. The presentation fields from
    // screenMode to vsync get no other default below; they keep this one until load or startRun
    // sets them.
    RecordBytes zero(kRecordSize);
    readRecord(zero);
    tag.assign(U"VN1");
    formatConstants[0] = 2;
    formatConstants[1] = 1;
    // A successful load replaces this with the stored number, so it lasts from run to run, while
    // runId is drawn anew by startRun.
    installId = globalRandomPair.next64();
    runId = 0;
    resetHighScores();
    detailLevel = 1;
    whiteHighlights = 1;
    mousePredictor = 2;
    allowCheats = 0;
    confirmTwice = 1;
    maximumFps = 100;
    soundVolume = 23;
    musicVolume = 13;
    showFps = 0;
    soundQuality = 2;
    stereoPanning = 1;
    inGameMusic = 1;
    muteAudio = 0;
    resetBindings();
    reserved = 0;
    runStart = getCurrentTime();
    playSeconds = 0;
    running = 1;
}

void PlayerProfile::resetHighScores() {
    for (std::int32_t i = 0; i < kHighScoreRows; ++i) {
        highScores[i].name.assign(U"empty");
        // Falls by 10000 a row, so the table starts in descending order: row 3 gets 100000 - 30000
        // = 70000.
        highScores[i].score = 100000 - 10000 * i;
    }
}

void PlayerProfile::resetBindings() {
    mouseCapture = 1;
    controlSetting = 1;
    mouseSensitivity = 11;
    std::copy(std::begin(kDefaultControlSettings), std::end(kDefaultControlSettings), controlSettings);
    std::copy(std::begin(kDefaultControlPositions), std::end(kDefaultControlPositions), controlPositions);
    std::fill(std::begin(controlSizes), std::end(controlSizes), 11);
    joystickDeadZone = 9;
    ignoreJoysticks = 0;
    // Player 1 on the arrows, Space and Return; player 2 on W, A, S, D, left
    // Shift and Tab; joysticks 0 and 1 fire with button 0, launch missiles
    // with button 2 and open the menu with button 7.
    keyLeft[0] = 203, keyLeft[1] = 30;
    keyRight[0] = 205, keyRight[1] = 32;
    keyUp[0] = 200, keyUp[1] = 17;
    keyDown[0] = 208, keyDown[1] = 31;
    keyFire[0] = 57, keyFire[1] = 42;
    keyMissile[0] = 28, keyMissile[1] = 15;
    joystickIndex[0] = 0, joystickIndex[1] = 1;
    // The joysticks take the last 4 * 48 of the 448 codes, so joystick 0 starts at 256 and
    // joystick 1 at 304. Buttons begin 16 codes further on: button 0 of joystick 1 is 304 + 16 =
    // 320, and its button 7 is 327.
    joyFire[0] = 272, joyFire[1] = 320;
    joyMissile[0] = 274, joyMissile[1] = 322;
    joyMenu[0] = 279, joyMenu[1] = 327;
    keyMenu = 25;
    mouseFireButton = 0;
    mouseMissileButton = 1;
}

bool PlayerProfile::load() {
    RecordBytes record(kRecordSize);
    const SealedLoad found =
        loadSealedFile(getDataFolder(), profileFileName(), profileSealText(), record.data(), kRecordSize, false);
    // Noted before the early return, because save has to know of an unreadable file even though
    // nothing was loaded from it.
    storedFileUnreadable = found.primaryUnreadable;
    if (!found.loaded) {
        return false;
    }
    readRecord(record);
    // readRecord takes the bytes as they are, so the ranges are enforced here, before any other
    // code sees the values.
    clampToRanges();
    return true;
}

void PlayerProfile::startRun(std::int64_t now) {
    // The engine's settings file decides the presentation at every start,
    // whatever the stored profile says.
    if (vek != nullptr && vek->graphics != nullptr) {
        // Without a graphics service this block is skipped and the loaded or default values stay.
        const Presentation& desired = vek->graphics->presentation_desired;
        screenMode = desired.screenMode;
        videoModeWidth = desired.fullscreen_videoModeWidth;
        videoModeHeight = desired.fullscreen_videoModeHeight;
        monitor = desired.borderless_whichMonitor;
        letterbox = desired.bAllowLetterbox;
        bilinearFilter = desired.bBilinearFilter;
        vsync = desired.bUseVSync;
        // The service holds this as a fraction, the profile as a step: 0.5 becomes 12.
        windowSize = toSteps(desired.windowed_windowSizeA);
        borderlessQuality = toSteps(desired.borderless_qualityA);
    }
    // The later of the two times wins. If the clock was set back from a stored 5000 to 4000, the
    // start stays 5000, and a run ending at 4600 gives -400 and adds nothing.
    runStart = std::max(runStart, now);
    runId = globalRandomPair.next64();
}

// Meant to be called once a run: runStart is not moved on, so a second call would add the same
// seconds again.
void PlayerProfile::endRun(std::int64_t now) {
    running = 0;
    // The low 32 bits as a signed difference: a clock set back adds nothing.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(runStart));
    // Unsigned subtraction wraps, so crossing a 32-bit boundary does no harm: from 4294967290 to
    // 4294967300 the low halves are 4294967290 and 4, and the difference is 10.
    if (elapsed > 0) {
        playSeconds += elapsed;
    }
}

bool PlayerProfile::save() const {
    // The fields hold defaults in this case, and writing them would destroy a stored profile that
    // may be readable next time.
    if (storedFileUnreadable) {
        reportSaveRefused(getDataFolder(), profileFileName());
        return false;
    }
    RecordBytes record(kRecordSize);
    writeRecord(record);
    return saveSealedFile(getDataFolder(), profileFileName(), profileSealText(), record.data(), kRecordSize);
}

void PlayerProfile::clampToRanges() {
    // Only this program writes the record, but a value out of range would
    // stall the frame pacing (maximumFps 0) or index past a table, so each
    // setting is held to the range its screen offers.
    terminate(tag);
    for (HighScoreEntry& row : highScores) {
        terminate(row.name);
    }
    detailLevel = clampInt(detailLevel, 0, 1);
    // A stored 0 becomes 25 and a stored 1000 becomes 150.
    maximumFps = clampInt(maximumFps, kFpsLow, kFpsHigh);
    soundQuality = clampInt(soundQuality, 0, 2);
    // Pointers let one loop change the fields in place. Only settings on the 0 to 23 scale belong
    // in this list: -3 becomes 0 and 40 becomes 23.
    for (std::int32_t* steps : {&soundVolume, &musicVolume, &mouseSensitivity, &windowSize, &borderlessQuality,
                                &joystickDeadZone}) {
        *steps = clampInt(*steps, 0, kSteps);
    }
    mousePredictor = clampInt(mousePredictor, 0, 3);
    // Each array decays to a pointer to its first element, and the body touches elements 0 and 1,
    // so only two-player arrays of input codes may join the list. The highest code is 447.
    for (std::int32_t* codes : {keyLeft, keyRight, keyUp, keyDown, keyFire, keyMissile, joyFire, joyMissile, joyMenu}) {
        codes[0] = clampInt(codes[0], 0, kInputCodeCount - 1);
        codes[1] = clampInt(codes[1], 0, kInputCodeCount - 1);
    }
    keyMenu = clampInt(keyMenu, 0, kInputCodeCount - 1);
    // Joystick numbers, not input codes: four joysticks, so 0 to 3.
    joystickIndex[0] = clampInt(joystickIndex[0], 0, 3);
    joystickIndex[1] = clampInt(joystickIndex[1], 0, 3);
    mouseFireButton = clampInt(mouseFireButton, 0, kMouseButtonCount - 1);
    mouseMissileButton = clampInt(mouseMissileButton, 0, kMouseButtonCount - 1);
}

// Writes the fields as they stand, without clamping. Each put must match the get in readRecord in
// both offset and width, or the value changes on its way through the file.
void PlayerProfile::writeRecord(RecordBytes& record) const {
    record.putBytes(kTag, tag.bytes, sizeof(tag.bytes));
    putPair(record, kConstants, formatConstants);
    record.putU64(kInstallId, installId);
    record.putU64(kRunId, runId);
    for (std::int32_t i = 0; i < kHighScoreRows; ++i) {
        // Row 2 starts at 56 + 2 * 260 = 576. Its name comes first and its score follows 256 bytes
        // in, at 832.
        const std::size_t at = kHighScores + static_cast<std::size_t>(i) * HighScoreEntry::kRecordSize;
        record.putBytes(at, highScores[i].name.bytes, sizeof(highScores[i].name.bytes));
        record.putI32(at + 256, highScores[i].score);
    }
    record.putI32(kDetailLevel, detailLevel);
    record.putU8(kWhiteHighlights, whiteHighlights);
    record.putI32(kMaximumFps, maximumFps);
    record.putU8(kShowFps, showFps);
    record.putI32(kSoundQuality, soundQuality);
    record.putI32(kSoundVolume, soundVolume);
    record.putI32(kMusicVolume, musicVolume);
    record.putU8(kStereoPanning, stereoPanning);
    record.putU8(kInGameMusic, inGameMusic);
    record.putU8(kMuteAudio, muteAudio);
    record.putU8(kMouseCapture, mouseCapture);
    record.putU8(kControlSetting, controlSetting);
    record.putI32(kMouseSensitivity, mouseSensitivity);
    putPair(record, kControlSettings, controlSettings);
    for (std::size_t i = 0; i < 12; ++i) {
        // Floats of four bytes each, so the last of the twelve goes to 1420 + 44 = 1464.
        record.putF32(kControlPositions + 4 * i, controlPositions[i]);
    }
    putPair(record, kControlSizes, controlSizes);
    record.putI32(kScreenMode, screenMode);
    record.putI32(kVideoModeWidth, videoModeWidth);
    record.putI32(kVideoModeHeight, videoModeHeight);
    record.putI32(kMonitor, monitor);
    record.putI32(kWindowSize, windowSize);
    record.putI32(kBorderlessQuality, borderlessQuality);
    record.putU8(kLetterbox, letterbox);
    record.putU8(kBilinearFilter, bilinearFilter);
    record.putU8(kVsync, vsync);
    record.putI32(kMousePredictor, mousePredictor);
    record.putU8(kAllowCheats, allowCheats);
    record.putU8(kConfirmTwice, confirmTwice);
    record.putI32(kJoystickDeadZone, joystickDeadZone);
    record.putU8(kIgnoreJoysticks, ignoreJoysticks);
    putPair(record, kKeyLeft, keyLeft);
    putPair(record, kKeyRight, keyRight);
    putPair(record, kKeyUp, keyUp);
    putPair(record, kKeyDown, keyDown);
    putPair(record, kKeyFire, keyFire);
    putPair(record, kKeyMissile, keyMissile);
    putPair(record, kJoystickIndex, joystickIndex);
    putPair(record, kJoyFire, joyFire);
    putPair(record, kJoyMissile, joyMissile);
    putPair(record, kJoyMenu, joyMenu);
    record.putI32(kKeyMenu, keyMenu);
    record.putI32(kMouseFireButton, mouseFireButton);
    record.putI32(kMouseMissileButton, mouseMissileButton);
    record.putU16(kReserved, reserved);
    // Stored with all 64 bits, although endRun works on the low 32 only.
    record.putI64(kRunStart, runStart);
    record.putI32(kPlaySeconds, playSeconds);
    record.putU8(kRunning, running);
}

// Replaces every stored field without checking any, so a caller reading from a file must clamp
// afterwards, as load does. storedFileUnreadable is not part of the record and keeps its value.
void PlayerProfile::readRecord(const RecordBytes& record) {
    record.getBytes(kTag, tag.bytes, sizeof(tag.bytes));
    getPair(record, kConstants, formatConstants);
    installId = record.getU64(kInstallId);
    runId = record.getU64(kRunId);
    for (std::int32_t i = 0; i < kHighScoreRows; ++i) {
        const std::size_t at = kHighScores + static_cast<std::size_t>(i) * HighScoreEntry::kRecordSize;
        record.getBytes(at, highScores[i].name.bytes, sizeof(highScores[i].name.bytes));
        highScores[i].score = record.getI32(at + 256);
    }
    detailLevel = record.getI32(kDetailLevel);
    whiteHighlights = record.getU8(kWhiteHighlights);
    maximumFps = record.getI32(kMaximumFps);
    showFps = record.getU8(kShowFps);
    soundQuality = record.getI32(kSoundQuality);
    soundVolume = record.getI32(kSoundVolume);
    musicVolume = record.getI32(kMusicVolume);
    stereoPanning = record.getU8(kStereoPanning);
    inGameMusic = record.getU8(kInGameMusic);
    muteAudio = record.getU8(kMuteAudio);
    mouseCapture = record.getU8(kMouseCapture);
    controlSetting = record.getU8(kControlSetting);
    mouseSensitivity = record.getI32(kMouseSensitivity);
    getPair(record, kControlSettings, controlSettings);
    for (std::size_t i = 0; i < 12; ++i) {
        controlPositions[i] = record.getF32(kControlPositions + 4 * i);
    }
    getPair(record, kControlSizes, controlSizes);
    screenMode = record.getI32(kScreenMode);
    videoModeWidth = record.getI32(kVideoModeWidth);
    videoModeHeight = record.getI32(kVideoModeHeight);
    monitor = record.getI32(kMonitor);
    windowSize = record.getI32(kWindowSize);
    borderlessQuality = record.getI32(kBorderlessQuality);
    letterbox = record.getU8(kLetterbox);
    bilinearFilter = record.getU8(kBilinearFilter);
    vsync = record.getU8(kVsync);
    mousePredictor = record.getI32(kMousePredictor);
    allowCheats = record.getU8(kAllowCheats);
    confirmTwice = record.getU8(kConfirmTwice);
    joystickDeadZone = record.getI32(kJoystickDeadZone);
    ignoreJoysticks = record.getU8(kIgnoreJoysticks);
    getPair(record, kKeyLeft, keyLeft);
    getPair(record, kKeyRight, keyRight);
    getPair(record, kKeyUp, keyUp);
    getPair(record, kKeyDown, keyDown);
    getPair(record, kKeyFire, keyFire);
    getPair(record, kKeyMissile, keyMissile);
    getPair(record, kJoystickIndex, joystickIndex);
    getPair(record, kJoyFire, joyFire);
    getPair(record, kJoyMissile, joyMissile);
    getPair(record, kJoyMenu, joyMenu);
    keyMenu = record.getI32(kKeyMenu);
    mouseFireButton = record.getI32(kMouseFireButton);
    mouseMissileButton = record.getI32(kMouseMissileButton);
    reserved = record.getU16(kReserved);
    runStart = record.getI64(kRunStart);
    playSeconds = record.getI32(kPlaySeconds);
    running = record.getU8(kRunning);
}
