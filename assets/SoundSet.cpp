// Writes every sound: Ogg Vorbis for tarnwick, 22050 Hz WAV for the classic program.
#include <string>

#include "assets/Generators.h"
#include "assets/SoundFiles.h"
#include "assets/SoundSet.h"

namespace assets {

namespace {

// Pairs the file names of an effect with the function that synthesises it; generateSounds walks
// the table and writes what the names ask for. A sound is made once at 44100 Hz: the Ogg file gets
// it unchanged, the WAV file a copy at half the rate. The two music loops are handled after the
// table, because they are stereo and go to one format each.
struct Effect {
    const char* ogg;     // tarnwick file, "" if none
    const char* wav;     // classic file, "" if none
    synth::Buffer (*make)();
};

const Effect kEffects[] = {
    {"sfx/ui_beeps_1.ogg", "", sounds::queryBlips},
    {"sfx/ui_beeps_2.ogg", "", sounds::clickBlip},
    {"sfx/ui_beeps_4.ogg", "", sounds::doneChime},
    {"sfx/ui_sliderNotch.ogg", "", sounds::sliderTick},
    {"sfx/speechbeep.ogg", "", sounds::speechBabble},
    {"sfx/firework-launch.ogg", "", sounds::fireworkLaunch},
    {"sfx/firework-explode.ogg", "", sounds::fireworkBang},
    {"sfx/vn1/bonewah.ogg", "sfx/bonewah.wav", sounds::gameOverWah},
    {"sfx/vn1/cannonfire.ogg", "sfx/cannonfire.wav", sounds::asteroidBoom},
    {"sfx/vn1/Chomp.ogg", "sfx/chomp.wav", sounds::chomp},
    {"sfx/vn1/fanfar1.ogg", "sfx/fanfar1.wav", sounds::fanfare},
    {"sfx/vn1/FX11.ogg", "sfx/fx11.wav", sounds::eggSplat},
    {"sfx/vn1/Fx110.ogg", "sfx/fx110.wav", sounds::eggPlop},
    {"sfx/vn1/FX113.ogg", "sfx/fx113.wav", sounds::explosion},
    {"sfx/vn1/gpolice_12.ogg", "sfx/gpolice_12.wav", sounds::missileLaunch},
    {"sfx/vn1/harley1.ogg", "sfx/harley1.wav", sounds::engineRoar},
    {"sfx/vn1/Rdfx31-boss.ogg", "sfx/rdfx31-boss.wav", sounds::bossSquawk},
    {"sfx/vn1/RDFX31.ogg", "sfx/rdfx31.wav", sounds::chickenSquawk},
    {"sfx/vn1/space.ogg", "sfx/space.wav", sounds::bonusArpeggio},
    {"sfx/vn1/tr3_239.ogg", "sfx/tr3_239.wav", sounds::laserShot},
    {"", "sfx/logo-sting.wav", sounds::logoSting},
};

// Takes the part between the last slash and the last dot: in "sfx/ui_beeps_1.ogg" these are at 3
// and 14, so 10 characters from index 4 give "ui_beeps_1". Without a slash, npos + 1 wraps to 0
// and the name starts at the beginning.
std::string titleOf(const std::string& file) {
    size_t slash = file.rfind('/'), dot = file.rfind('.');
    return file.substr(slash + 1, dot - slash - 1);
}

// Halves the rate of an interleaved stereo loop channel by channel.
synth::Buffer halveStereoLoop(const synth::Buffer& in) {
    // The channels must be split first: the filter sums neighbouring samples, which in interleaved
    // data would blend left with right. The circular mode keeps the loop's join intact.
    synth::Buffer l(in.size() / 2), r(in.size() / 2);
    for (size_t i = 0; i < l.size(); ++i) {
        l[i] = in[2 * i];
        r[i] = in[2 * i + 1];
    }
    l = synth::halveRate(l, true);
    r = synth::halveRate(r, true);
    synth::Buffer out(l.size() * 2);
    for (size_t i = 0; i < l.size(); ++i) {
        out[2 * i] = l[i];
        out[2 * i + 1] = r[i];
    }
    return out;
}

} // namespace

void generateSounds(const Output& out) {
    for (const Effect& e : kEffects) {
        synth::Buffer sound = e.make();
        // An empty name means the effect has no file in that format, so its first character is the
        // terminator.
        if (*e.ogg)
            writeOgg(out.dataPath(e.ogg), sound, 1, titleOf(e.ogg));
        if (*e.wav)
            writeWav(out.classicPath(e.wav), synth::halveRate(sound, false), 1, synth::kRate / 2);
    }
    writeOgg(out.dataPath("music/theme-VN1.ogg"), sounds::menuTheme(), 2, "theme-VN1");
    writeWav(out.classicPath("sfx/2001.wav"), halveStereoLoop(sounds::titleTheme()), 2, synth::kRate / 2);
}

} // namespace assets
