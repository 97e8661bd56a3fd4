#pragma once

#include <string_view>

namespace talvo {

enum class ScriptSection { Header, Updates, AddOns, Delete };

// The lines that begin the sections, compared byte for byte.
constexpr std::string_view kUpdatesMarker = "[Updates]";
constexpr std::string_view kAddOnsMarker = "[Add-Ons]";
constexpr std::string_view kDeleteMarker = "[Delete]";

}  // namespace talvo
