#pragma once
// The small functions that stand between the engine and the operating system:
// version name and build string, data and program folders, the command line,
// file existence and copy, sleeping, calendar and wall clocks, the time-zone
// offset, random seeds and the error message box.

#include <cstdint>
#include <vector>

#include "engine/core/VString.h"

// A point in time: seconds since 1970-01-01 00:00 UTC and microseconds within that second.
struct WallClock {
    std::int64_t seconds = 0;
    std::int32_t microseconds = 0;
};

// The program's arguments, without the program's own path. Filled once by the
// program entry before anything reads it.
extern std::vector<VString> commandLineArguments;

// "Win95" ... "Win10" for the major and minor version (and the platform id
// that tells 4.0 apart); "Win???" for anything else.
VString windowsVersionName(std::uint32_t major, std::uint32_t minor, std::uint32_t platformId);
// The name of the running system's version (windowsVersionName of its query).
VString getWindowsVersionName();

// "VN1 v<major>.<minor>hv <platform> <bits>-bit REL DX11".
VString makeBuildString(std::int32_t major, std::int32_t minor, const VString& platform, std::int32_t bits);
// Identifies the build in log lines and error reports.
VString getBuildString();

// The per-user data folder, ending in "/", with every missing level created:
// <user data home>/Halvorn/VN1/hv/2/ plus the -disambiguator value and "/"
// when one is given and safe as a folder name. Falls back to "./..." when no
// data home is known. Nothing is cached.
VString getDataFolder();
// Creates one folder level, private to the user. Failure (most often: it
// exists) is silent.
void createDirectory(const VString& path);
// True when value may become a folder name: ASCII letters, digits, '-', '_'.
bool isSafeDisambiguator(const VString& value);

// The running program's folder: its path up to, not including, the last '/'.
VString getProgramDirectory();
VString getProgramDirectoryWithSlash();
// The process's current directory; "Unknown" when it cannot be had.
VString getCurrentDirectory();

// True when an argument equals text exactly.
bool hasCommandLineArgument(const VString& text);
// The argument after the first one equal to text; empty when none is equal
// or the equal one is the last.
VString getCommandLineValue(const VString& text);

// True when the path opens for reading as a file (a folder gives false).
bool fileExists(const VString& path);
// True unless the path is missing (it, or a folder on the way to it, does not
// exist): a folder, or a file that cannot be opened, is there.
bool pathExists(const VString& path);
// Copies a file, replacing the destination; failure is not reported.
void copyFile(const VString& source, const VString& destination);

void sleepMs(std::uint32_t milliseconds);

// The wall clock from Windows file-time ticks (100 ns since 1601-01-01 UTC).
WallClock wallClockFromFileTime(std::uint64_t fileTimeTicks);
WallClock getWallClock();
// Seconds since 1970-01-01 00:00 UTC.
std::int64_t getCurrentTime();
// Splits a calendar time into local month (1-12) and day; either output
// pointer may be null.
void getLocalDate(std::int64_t time, std::int32_t* month, std::int32_t* day);
// "%Y-%m-%d %H.%M.%S" in UTC.
VString formatUtcTime(std::int64_t time);

// Seconds east of Greenwich of the local zone at the last UTC midnight before
// time, in -43199 to 43200.
std::int64_t timeZoneOffsetAt(std::int64_t time);
// The offset computed once before the program's entry ran.
std::int64_t getTimeZoneOffset();

// A 64-bit seed from the salt, the calendar time and the millisecond clock.
std::uint64_t makeRandomSeed(std::int32_t salt);

// The modal error message box, captioned "Error"; its answer is ignored.
void showErrorBox(const VString& text);
