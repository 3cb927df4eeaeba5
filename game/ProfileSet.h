#pragma once
// The profile set: which profile is current (always the one entry) and how
// often the menus have shown the "select again to confirm" hint in this run.
// Stored as the sealed 40-byte record "VN1.pro" with a known-good copy, loaded
// at construction and saved at destruction. Main thread only.

#include <cstdint>

#include "engine/core/VString.h"

class RecordBytes;

struct ProfileSetEntry {
    std::uint8_t inUse = 1;
    // Raised by the menu items each time they show the hint (shown while below 3).
    std::int32_t confirmHintsShown = 0;
};

class ProfileSet {
public:
    static constexpr std::int32_t kRecordSize = 40;

    // Defaults, the file (or its known-good copy), then select.
    ProfileSet();
    // Saves.
    ~ProfileSet();
    ProfileSet(const ProfileSet&) = delete;
    ProfileSet& operator=(const ProfileSet&) = delete;

    // false (logged and said on stderr) when the record could not be written,
    // or was not because the stored file could not be read at start.
    bool save() const;
    // Logs the change and starts the hint count of the current entry afresh.
    void select();
    ProfileSetEntry& current() { return entry; }

    void setDefaults();
    // true when the file (or its known-good copy) replaced the record.
    bool load();
    void writeRecord(RecordBytes& record) const;
    void readRecord(const RecordBytes& record);

    // The set has one entry; an index read from the file is held to it.
    std::int32_t currentProfile = 0;
    ProfileSetEntry entry;
    // The stored file is there but could not be read: never saved over in this run.
    bool storedFileUnreadable = false;
};

// "VN1.pro", in the data folder.
VString profileSetFileName();
