// The game's score files: "VN1.hst" (the player profile with its high-score
// table) and "VN1.pro" (the profile set). The fuzzer's bytes are the record
// inside the seal: they are sealed here as the game seals them, so that
// loading gets past the digest to the record's own reading and clamping.
// First byte even: the profile; odd: the profile set.

#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "engine/core/ByteBlock.h"
#include "engine/core/PlatformUtils.h"
#include "engine/platform/SealedFile.h"
#include "game/PlayerProfile.h"
#include "game/ProfileSet.h"

namespace {

void writeSealed(const VString& name, const std::uint8_t* data, std::size_t size) {
    ByteBlock record;
    record.append(data, static_cast<std::int32_t>(size));
    ByteBlock sealed;
    if (!sealBlock(sealed, record, sealKeyHash(name + profileSealText()), 7))
        return;
    fuzzsupport::writeFile(toUtf8(getDataFolder() + name), sealed.pData, static_cast<std::size_t>(sealed.size));
}

// Whatever the file held, every text field of a loaded profile ends inside
// its field and every setting lies in its screen's range.
void checkProfile(const PlayerProfile& profile) {
    bool sound = profile.tag.bytes[sizeof(profile.tag.bytes) - 1] == 0;
    for (const HighScoreEntry& row : profile.highScores)
        sound = sound && row.name.bytes[sizeof(row.name.bytes) - 1] == 0;
    sound = sound && profile.maximumFps >= PlayerProfile::kFpsLow && profile.maximumFps <= PlayerProfile::kFpsHigh;
    sound = sound && profile.soundQuality >= 0 && profile.soundQuality <= 2;
    if (!sound)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 8192)
        return 0;
    fuzzsupport::setUpOnce();
    // Made once: their constructors read the (missing) files, and their
    // destructors would save.
    static PlayerProfile* profile = new PlayerProfile;
    static ProfileSet* set = new ProfileSet;
    if ((data[0] & 1) == 0) {
        writeSealed(profileFileName(), data + 1, size - 1);
        profile->setDefaults();
        profile->load();
        checkProfile(*profile);
    } else {
        writeSealed(profileSetFileName(), data + 1, size - 1);
        set->setDefaults();
        set->load();
        if (set->currentProfile != 0)
            __builtin_trap();
    }
    fuzzsupport::dropLogLines();
    return 0;
}
