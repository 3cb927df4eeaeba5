/*
 * Flattens a PlayerProfile and the live engine settings into one map from dotted name to text, and
 * compares two such maps. snapshot() fills the "profile." names through addProfile() and the
 * "engine." names through addEngine(); a caller takes one before an action and one after it,
 * passes both to difference() and prints the result with describe(). The engine half is read
 * through the global vek and from BASS, so both must be up before snapshot() runs. The two name
 * predicates let a caller set entries aside; they compare whole names, so a key renamed in one
 * place must be renamed in the other.
 */
#pragma once
// Every field of the player profile and every engine setting the game hands
// to the engine, as named texts, and the difference of two such snapshots: a
// settings row that edits the wrong field, the wrong player or gives the wrong
// value shows up as a name that should not have changed, or a value that is
// not the expected one.

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "engine/core/Vek.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/gui/ContextManager.h"
#include "game/PlayerProfile.h"
#include "host/audio/Bass.h"

namespace settingstest {

using Snapshot = std::map<std::string, std::string>;
// Name -> (before, after).
using Difference = std::map<std::string, std::pair<std::string, std::string>>;

// One overload for each field type, so the generic put lambdas below choose the formatting from
// the field's declared type.
inline std::string text(std::int64_t value) { return std::to_string(value); }
inline std::string text(std::uint64_t value) { return std::to_string(value); }
inline std::string text(std::int32_t value) { return std::to_string(value); }
inline std::string text(std::uint32_t value) { return std::to_string(value); }
// A byte is written as a number: 65 gives "65", not a letter.
inline std::string text(std::uint8_t value) { return std::to_string(unsigned(value)); }
inline std::string text(std::uint16_t value) { return std::to_string(unsigned(value)); }
// Six significant digits: what survives the settings file's text form.
inline std::string text(double value) {
    // The float 0.1f widened to double is 0.10000000149, yet six digits print it as "0.1", so a
    // float and a double holding the same setting compare equal as text. The price is that a
    // change beyond the sixth digit does not show: 1234567.0 and 1234568.0 both begin
    // "1.23457e+06".
    std::ostringstream out;
    out.precision(6);
    out << value;
    return out.str();
}
inline std::string text(float value) { return text(double(value)); }

// The fields that describe the run rather than the player's choices: they
// change at every start.
inline bool describesTheRun(const std::string& name) {
    return name == "profile.runId" || name == "profile.runStart" || name == "profile.playSeconds" ||
           name == "profile.running";
}

// The engine settings its settings file keeps from one run to the next (the
// others are handed over by the game at every start).
inline bool keptInSettingsFile(const std::string& name) {
    // These are the names addEngine() uses, without their prefix. The prefix is added for the
    // comparison, so "engine.screenMode" matches while the profile's own "profile.screenMode" does
    // not.
    for (const char* kept : {"screenMode", "fullscreen_videoModeWidth", "fullscreen_videoModeHeight",
                             "borderless_whichMonitor", "borderless_qualityA", "windowed_windowSizeA",
                             "bBilinearFilter", "bUseVSync", "bAllowLetterbox", "frequency", "bStereoPanning"}) {
        if (name == std::string("engine.") + kept) {
            return true;
        }
    }
    return false;
}

inline void addProfile(Snapshot& s, const PlayerProfile& p) {
    // The call to text() is resolved anew for each type passed in, so a new field needs only one
    // more put line as long as an overload takes its type.
    const auto put = [&s](const std::string& name, const auto& value) { s["profile." + name] = text(value); };
    // Taking the array by reference to exactly two elements makes a field of another length or
    // element type fail to compile instead of being recorded in part.
    const auto pair = [&put](const std::string& name, const std::int32_t (&values)[2]) {
        put(name + "[0]", values[0]);
        put(name + "[1]", values[1]);
    };
    // Read as a C string: the bytes must hold a terminating zero, and a change behind the first
    // zero does not appear in the snapshot.
    s["profile.tag"] = reinterpret_cast<const char*>(p.tag.bytes);
    pair("formatConstants", p.formatConstants);
    put("installId", p.installId);
    put("runId", p.runId);
    // Each row gives two entries, such as "profile.highScores[0].name" and
    // "profile.highScores[0].score", so rows that trade places show up as changes under both
    // indices.
    for (int i = 0; i < PlayerProfile::kHighScoreRows; ++i) {
        s["profile.highScores[" + std::to_string(i) + "].name"] =
            reinterpret_cast<const char*>(p.highScores[i].name.bytes);
        put("highScores[" + std::to_string(i) + "].score", p.highScores[i].score);
    }
    put("detailLevel", p.detailLevel);
    put("whiteHighlights", p.whiteHighlights);
    put("maximumFps", p.maximumFps);
    put("showFps", p.showFps);
    put("soundQuality", p.soundQuality);
    put("soundVolume", p.soundVolume);
    put("musicVolume", p.musicVolume);
    put("stereoPanning", p.stereoPanning);
    put("inGameMusic", p.inGameMusic);
    put("muteAudio", p.muteAudio);
    put("mouseCapture", p.mouseCapture);
    put("controlSetting", p.controlSetting);
    put("mouseSensitivity", p.mouseSensitivity);
    // The counts 6 and 12 are written out here and must follow the array lengths in PlayerProfile;
    // an element past them would change unnoticed.
    for (int i = 0; i < 6; ++i) {
        put("controlSettings[" + std::to_string(i) + "]", p.controlSettings[i]);
        put("controlSizes[" + std::to_string(i) + "]", p.controlSizes[i]);
    }
    for (int i = 0; i < 12; ++i) {
        put("controlPositions[" + std::to_string(i) + "]", p.controlPositions[i]);
    }
    put("screenMode", p.screenMode);
    put("videoModeWidth", p.videoModeWidth);
    put("videoModeHeight", p.videoModeHeight);
    put("monitor", p.monitor);
    put("windowSize", p.windowSize);
    put("borderlessQuality", p.borderlessQuality);
    put("letterbox", p.letterbox);
    put("bilinearFilter", p.bilinearFilter);
    put("vsync", p.vsync);
    put("mousePredictor", p.mousePredictor);
    put("allowCheats", p.allowCheats);
    put("confirmTwice", p.confirmTwice);
    put("joystickDeadZone", p.joystickDeadZone);
    put("ignoreJoysticks", p.ignoreJoysticks);
    pair("keyLeft", p.keyLeft);
    pair("keyRight", p.keyRight);
    pair("keyUp", p.keyUp);
    pair("keyDown", p.keyDown);
    pair("keyFire", p.keyFire);
    pair("keyMissile", p.keyMissile);
    pair("joystickIndex", p.joystickIndex);
    pair("joyFire", p.joyFire);
    pair("joyMissile", p.joyMissile);
    pair("joyMenu", p.joyMenu);
    put("keyMenu", p.keyMenu);
    put("mouseFireButton", p.mouseFireButton);
    put("mouseMissileButton", p.mouseMissileButton);
    put("reserved", p.reserved);
    put("runStart", p.runStart);
    put("playSeconds", p.playSeconds);
    put("running", p.running);
}

// What applying the profile hands to the engine's services, the mixer and the
// screens' manager.
inline void addEngine(Snapshot& s) {
    // The prefix keeps apart names that both halves use: "profile.vsync" stands beside
    // "engine.bUseVSync", but screenMode and mouseSensitivity exist in both.
    const auto put = [&s](const std::string& name, const auto& value) { s["engine." + name] = text(value); };
    const Presentation& d = vek->graphics->presentation_desired;
    put("screenMode", d.screenMode);
    put("fullscreen_videoModeWidth", d.fullscreen_videoModeWidth);
    put("fullscreen_videoModeHeight", d.fullscreen_videoModeHeight);
    put("borderless_whichMonitor", d.borderless_whichMonitor);
    put("borderless_qualityA", d.borderless_qualityA);
    put("windowed_windowSizeA", d.windowed_windowSizeA);
    put("bBilinearFilter", d.bBilinearFilter);
    put("bUseVSync", d.bUseVSync);
    put("bAllowLetterbox", d.bAllowLetterbox);
    const VekAudio& audio = *vek->audio;
    put("frequency", audio.frequency);
    put("bStereoPanning", audio.bStereoPanning);
    put("sampleVolume", audio.sampleVolume);
    put("streamVolume", audio.streamVolume);
    // Asked from the mixer itself, so these two entries show what reached BASS and not merely what
    // VekAudio remembers.
    put("globalSampleVolume", host::BASS_GetConfig(host::BASS_CONFIG_GVOL_SAMPLE));
    put("globalStreamVolume", host::BASS_GetConfig(host::BASS_CONFIG_GVOL_STREAM));
    const VekInput& input = *vek->input;
    put("joystickDeadZone", input.joystickDeadZone);
    put("ignoreJoysticks", input.ignoreJoysticks);
    put("mouseSensitivity", input.mouseSensitivity);
    put("frameInterval", vek->timer.interval);
}

inline Snapshot snapshot(const PlayerProfile& profile, const ContextManager& manager) {
    Snapshot s;
    addProfile(s, profile);
    addEngine(s);
    // This flag lives in the manager's own profile, which addEngine() has no access to.
    s["engine.showFrameRate"] = text(manager.profile.bShowFrameRate);
    return s;
}

// Walks the names of the later snapshot only, so a name found just in the earlier one is not
// reported. Two results of snapshot() have the same names, which makes that case matter only for
// maps built by hand. A switch going from 0 to 1 gives the pair ("0", "1").
inline Difference difference(const Snapshot& before, const Snapshot& after) {
    Difference out;
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        const std::string was = old != before.end() ? old->second : "(none)";
        if (was != value) {
            out[name] = {was, value};
        }
    }
    return out;
}

// Lines come in the map's text order, not by number: controlPositions[10] and [11] are listed
// before [1].
inline std::string describe(const Difference& d) {
    std::string out;
    for (const auto& [name, values] : d) {
        out += "  " + name + ": " + values.first + " -> " + values.second + "\n";
    }
    return out.empty() ? "  (nothing)\n" : out;
}

} // namespace settingstest
