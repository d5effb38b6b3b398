#pragma once

// The registration server's settings in config.ini. They stand outside any group; the setup
// page writes all three and the device management reads the enabled flag before it looks
// for registered devices, so both take the keys from here.
namespace RegisterServerKeys {

inline constexpr char registerWidgetEnable[] = "registerWidgetEnable";
inline constexpr char registerWidgetIPState[] = "registerWidgetIPState";
inline constexpr char registerWidgetPort[] = "registerWidgetPort";

} // namespace RegisterServerKeys
