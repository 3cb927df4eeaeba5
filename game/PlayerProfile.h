#pragma once
// The player's profile: every setting the game's screens change, both
// players' bindings, the five-row high-score table and the times of the run.
// It lives inside the game object for the whole run and is stored whole as
// the sealed 1656-byte record "VN1.hst" in the data folder. Construction
// loads it (or keeps the defaults) and starts the run; destruction ends the
// run and saves it. Main thread only.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/platform/FixedUtf8String.h"
#include "game/classic/HighScoreEntry.h"

class RecordBytes;


class PlayerProfile {
public:
    static constexpr std::int32_t kRecordSize = 1656;
    static constexpr std::int32_t kHighScoreRows = 5;
    // The 23-step scale of volumes, sizes, sensitivity and dead zone.
    static constexpr std::int32_t kSteps = 23;
    // Input codes 0..447 (keyboard, then four joysticks of 48 codes).
    static constexpr std::int32_t kInputCodeCount = 448;
    // Mouse buttons 0..4, the wheel up 5 and down 6.
    static constexpr std::int32_t kMouseButtonCount = 7;
    static constexpr std::int32_t kFpsLow = 25;
    static constexpr std::int32_t kFpsHigh = 150;

    // Defaults, then the file when it is sound, then the start of the run.
    PlayerProfile();
    // End of the run (running cleared, play time added), then save.
    ~PlayerProfile();
    PlayerProfile(const PlayerProfile&) = delete;
    PlayerProfile& operator=(const PlayerProfile&) = delete;

    // Seals the record into the data folder; false (logged and said on
    // stderr) when it failed or was refused because the stored file could
    // not be read at start.
    bool save() const;
    // Controls of both players and the unread control fields, as at first start.
    void resetBindings();
    // The five default rows: "empty" with 100000 down to 60000.
    void resetHighScores();

    // The steps of construction and destruction, apart for tests.
    void setDefaults();
    // Reads the sealed file; true when its bytes replaced the record.
    bool load();
    // Presentation fields from the graphics service, runStart, a new runId.
    void startRun(std::int64_t now);
    // running := 0 and the run's seconds added when the clock went forward.
    void endRun(std::int64_t now);
    // Every setting into the range its screen offers, names terminated.
    void clampToRanges();

    // The record in its file form and back.
    void writeRecord(RecordBytes& record) const;
    void readRecord(const RecordBytes& record);

    FixedUtf8String<32> tag;
    std::int32_t formatConstants[2] = {2, 1};
    std::uint64_t installId = 0;
    std::uint64_t runId = 0;
    HighScoreEntry highScores[kHighScoreRows];
    std::int32_t detailLevel = 1;
    std::uint8_t whiteHighlights = 1;
    std::int32_t maximumFps = 100;
    std::uint8_t showFps = 0;
    std::int32_t soundQuality = 2;
    std::int32_t soundVolume = 23;
    std::int32_t musicVolume = 13;
    std::uint8_t stereoPanning = 1;
    std::uint8_t inGameMusic = 1;
    std::uint8_t muteAudio = 0;
    std::uint8_t mouseCapture = 1;
    std::uint8_t controlSetting = 1;
    std::int32_t mouseSensitivity = 11;
    std::int32_t controlSettings[6] = {};
    float controlPositions[12] = {};
    std::int32_t controlSizes[6] = {};
    std::int32_t screenMode = 0;
    std::int32_t videoModeWidth = 0;
    std::int32_t videoModeHeight = 0;
    std::int32_t monitor = 0;
    std::int32_t windowSize = 0;
    std::int32_t borderlessQuality = 0;
    std::uint8_t letterbox = 0;
    std::uint8_t bilinearFilter = 0;
    std::uint8_t vsync = 0;
    std::int32_t mousePredictor = 2;
    std::uint8_t allowCheats = 0;
    std::uint8_t confirmTwice = 1;
    std::int32_t joystickDeadZone = 9;
    std::uint8_t ignoreJoysticks = 0;
    std::int32_t keyLeft[2] = {};
    std::int32_t keyRight[2] = {};
    std::int32_t keyUp[2] = {};
    std::int32_t keyDown[2] = {};
    std::int32_t keyFire[2] = {};
    std::int32_t keyMissile[2] = {};
    std::int32_t joystickIndex[2] = {};
    std::int32_t joyFire[2] = {};
    std::int32_t joyMissile[2] = {};
    std::int32_t joyMenu[2] = {};
    std::int32_t keyMenu = 0;
    std::int32_t mouseFireButton = 0;
    std::int32_t mouseMissileButton = 0;
    std::uint16_t reserved = 0;
    std::int64_t runStart = 0;
    std::int32_t playSeconds = 0;
    std::uint8_t running = 1;

    // Set when the stored file is there but could not be read: this run
    // plays on the defaults and never saves over it.
    bool storedFileUnreadable = false;
};

// "VN1.hst", in the data folder.
VString profileFileName();
// The text both profile records are sealed with (the fixed settings file may
// name another than the built-in one).
VString profileSealText();
