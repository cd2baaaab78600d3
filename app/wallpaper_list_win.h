// The wallpaper list's order on the system: the user locale's comparison.
#pragma once

#include <string>

#include "app/wallpaper_list.h"

namespace kyrc {

// CompareStringW on the user's default locale, ignoring case.
int CompareUserLocale(const std::string& a, const std::string& b);

// LCMapStringW's sort key for the same locale and flags, whose byte order is that comparison.
std::string UserLocaleSortKey(const std::string& path);

// The two together: the order of the wallpaper list.
PathCollation UserLocaleCollation();

}  // namespace kyrc
