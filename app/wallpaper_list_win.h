// The wallpaper list's system parts: locale comparison and directory search.
#pragma once

#include <string>

#include "app/wallpaper_files.h"
#include "app/wallpaper_list.h"

namespace kyrc {

// CompareStringW on the user's default locale, ignoring case.
int CompareUserLocale(const std::string& a, const std::string& b);

// LCMapStringW's sort key for the same locale and flags, whose byte order is that comparison.
std::string UserLocaleSortKey(const std::string& path);

// The two together: the order of the wallpaper list.
PathCollation UserLocaleCollation();

// The folder opened as a directory and read with GetFileInformationByHandleEx, many entries
// per call. Every attribute is accepted.
class Win32DirectoryEnumerator : public DirectoryEnumerator {
public:
    void Enumerate(const std::string& folder,
                   const std::function<void(const DirectoryEntry&)>& on_entry) const override;
};

}  // namespace kyrc
