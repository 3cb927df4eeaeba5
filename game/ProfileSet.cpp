/*
 * Keeps a small sealed record with the current profile's number and a single entry, separate from
 * the player's settings. Construction sets defaults, loads over them and selects; destruction
 * saves, unless the stored file was found unreadable.
 */
#include "game/ProfileSet.h"

#include "engine/core/Format.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Vek.h"
#include "engine/platform/SealedFile.h"
#include "game/PlayerProfile.h"
#include "game/RecordBytes.h"

namespace {

constexpr std::size_t kCurrentProfile = 0;
// The entry starts at byte 16, which puts inUse at 16 and the hint counter at 20.
constexpr std::size_t kEntry = 16;
constexpr std::size_t kEntryInUse = kEntry + 0;
constexpr std::size_t kEntryHints = kEntry + 4;

} // namespace

VString profileSetFileName() { return VString(U"VN1") + U".pro"; }

ProfileSet::ProfileSet() {
    setDefaults();
    load();
    select();
}

ProfileSet::~ProfileSet() { save(); }

void ProfileSet::setDefaults() {
    currentProfile = 0;
    entry = ProfileSetEntry();
}

bool ProfileSet::load() {
    RecordBytes record(kRecordSize);
    const SealedLoad found =
        loadSealedFile(getDataFolder(), profileSetFileName(), profileSealText(), record.data(), kRecordSize, true);
    // Set before the early return, so that save refuses even when nothing was loaded.
    storedFileUnreadable = found.primaryUnreadable;
    if (!found.loaded) {
        return false;
    }
    readRecord(record);
    // With a single entry, 0 is the one valid number, whatever the file said.
    currentProfile = 0;
    return true;
}

bool ProfileSet::save() const {
    if (storedFileUnreadable) {
        reportSaveRefused(getDataFolder(), profileSetFileName());
        return false;
    }
    RecordBytes record(kRecordSize);
    writeRecord(record);
    return saveSealedFile(getDataFolder(), profileSetFileName(), profileSealText(), record.data(), kRecordSize);
}

void ProfileSet::select() {
    Vek::log(format(U"Changing profile to ^...", currentProfile));
    // Select runs after load, so a stored count is cleared at every start.
    current().confirmHintsShown = 0;
}

void ProfileSet::writeRecord(RecordBytes& record) const {
    record.putI32(kCurrentProfile, currentProfile);
    record.putU8(kEntryInUse, entry.inUse);
    record.putI32(kEntryHints, entry.confirmHintsShown);
}

void ProfileSet::readRecord(const RecordBytes& record) {
    currentProfile = record.getI32(kCurrentProfile);
    entry.inUse = record.getU8(kEntryInUse);
    entry.confirmHintsShown = record.getI32(kEntryHints);
}
