#pragma once
// An ini-style file held entirely in memory as sections of string key/value
// pairs. Settings, atlas descriptions, the font cache and the companion files
// of archive building all go through it, so the quirks below apply to each.
//
// Text as read: a byte-order mark picks UTF-8 or UTF-16 LE (else UTF-8); lines
// are trimmed and empty ones skipped; a line without "=" is a section header
// (its first and last characters are dropped, whatever they are); a line with
// "=" is key=value split at the first "=". There is no comment syntax. The
// first value of a repeated key wins; a repeated header continues its section.

#include <cstdint>
#include <map>

#include "engine/core/ByteBlock.h"
#include "engine/core/VString.h"

class MemoryIniFile {
public:
    using KeyMap = std::map<VString, VString>;     // ordered by UTF-32 code unit
    using SectionMap = std::map<VString, KeyMap>;

    // Constructor flags; all of them are also handed on to the file source.
    static constexpr std::uint32_t kOverride = 0x2; // the override folder may replace the file
    static constexpr std::uint32_t kDisk = 0x4;     // read from disk even when archives are in use
    static constexpr std::uint32_t kOptional = 0x100; // read only when present, else start empty
    static constexpr std::uint32_t kEmpty = 0x200;    // read nothing; the name only serves save

    // Where settings files come from. The engine core reads plain files on
    // disk; the platform layer installs a source that goes through its file
    // manager (archives, override folder, the diskOnly flag set around the call
    // for kDisk and restored afterwards).
    class Source {
    public:
        virtual ~Source() = default;
        // Whether an optional file is there at all. Only a missing file
        // answers false: one that is there but cannot be read answers true,
        // so that readWhole reports why.
        virtual bool isPresent(const VString& name, std::uint32_t flags) = 0;
        // The whole file. A file that cannot be opened is fatal.
        virtual ByteBlock readWhole(const VString& name, std::uint32_t flags) = 0;
    };
    // Null puts back the disk source. The source must outlive its use.
    static void setSource(Source* source);
    static Source& source();

    // With kOptional, only a missing file starts empty. One that is there but
    // cannot be read (a folder in its place, no permission, an I/O error) is
    // logged and also starts empty, but is marked bReadFailed so that save
    // leaves it alone: the defaults must not replace settings we never saw.
    // Without kOptional, a file that cannot be read is fatal.
    MemoryIniFile(const VString& name, std::uint32_t flags);
    virtual ~MemoryIniFile() = default;

    // Parses the bytes of a settings file into the sections (keeping what is
    // there: first values win).
    void parse(const ByteBlock& bytes);
    // The file as save writes it: UTF-8 with byte-order mark, CR LF lines.
    std::string serialise() const;

    // Writes the whole file under name, through a temporary file in the same
    // folder that is renamed over the old one, so a failed or interrupted save
    // leaves the previous file intact. A failure is logged; returns success.
    // A file that could not be read (bReadFailed) is not written: logged, false.
    bool save() const;

    // The section's keys; a missing section is created empty.
    KeyMap& findSection(const VString& section);
    bool hasKey(const VString& section, const VString& key);
    // A missing key is fatal: "Key '^' could not be found in section '^'.".
    VString getString(const VString& section, const VString& key);
    // parseDouble of the value (0 when nothing parses).
    double getDouble(const VString& section, const VString& key);
    // True exactly when the value begins with a capital "Y".
    bool getBool(const VString& section, const VString& key);

    void setString(const VString& section, const VString& key, const VString& value);
    void setInt(const VString& section, const VString& key, std::int32_t value); // decimal
    void setDouble(const VString& section, const VString& key, double value);   // six decimals
    void setBool(const VString& section, const VString& key, bool value);       // "Yes" / "No"

    VString name;
    SectionMap sections;
    // Set when an optional file was there but could not be read.
    bool bReadFailed = false;
};
