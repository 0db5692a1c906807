#pragma once

#include <array>

// A key of the scan settings file with the default that every reader of the key passes.
struct SettingsKey {
    const char* Name;
    const char* Default;
};

// The keys of section "scan", the only section the program reads or writes.
namespace SettingsKeys {

inline constexpr const char* Section = "scan";

inline constexpr SettingsKey localdrives{"localdrives", "true"};
inline constexpr SettingsKey networkdrives{"networkdrives", "false"};
inline constexpr SettingsKey floppydrives{"floppydrives", "false"};
inline constexpr SettingsKey usbdrives{"usbdrives", "false"};
inline constexpr SettingsKey cddrives{"cddrives", "false"};
inline constexpr SettingsKey includefiles{"includefiles", ""};
inline constexpr SettingsKey excludefiles{"excludefiles", ""};
inline constexpr SettingsKey includefolders{"includefolders", ""};
inline constexpr SettingsKey excludefolders{"excludefolders", ""};
inline constexpr SettingsKey includevirtualfolders{"includevirtualfolders", ""};
inline constexpr SettingsKey excludevirtualfolders{"excludevirtualfolders", ""};
inline constexpr SettingsKey excludereadonly{"excludereadonly", "false"};
inline constexpr SettingsKey excludehidden{"excludehidden", "false"};
inline constexpr SettingsKey maxfilesize{"maxfilesize", "0"};
inline constexpr SettingsKey compressionfactor{"compressionfactor", ".50"};
inline constexpr SettingsKey testsize{"testsize", "100"};
inline constexpr SettingsKey pagetime{"pagetime", "10000"};

// Every key, in the order of the default settings file.
inline constexpr std::array All = {
    localdrives,    networkdrives,         floppydrives,          usbdrives,
    cddrives,       includefiles,          excludefiles,          includefolders,
    excludefolders, includevirtualfolders, excludevirtualfolders, excludereadonly,
    excludehidden,  maxfilesize,           compressionfactor,     testsize,
    pagetime};

} // namespace SettingsKeys
