// The pictures the user asked never to be shown again (この壁紙を今後表示しない), kept in
// excluded.txt of the program's local data folder, one full path a line.
#pragma once

#include <string>
#include <vector>

#include "app/kept_file.h"
#include "app/wallpaper_list.h"
#include "platform/local_files.h"

namespace kyrc {

constexpr const char* kExcludedFileName = "excluded.txt";

class ExcludedPictures {
public:
    // Reads folder's file at once; an empty folder keeps the list in memory only. A missing,
    // damaged or unreadable file gives an empty list without a word, and the file stays as
    // it is until the list is next changed. Paths compare as the wallpaper list's do.
    // folders must outlive the list.
    ExcludedPictures(std::string folder, PathCollation collation, FolderSystem& folders);

    // Adds or takes back a picture and writes the file at once; false when there was nothing
    // to change. An unreadable file is read again first, so its entries are not lost to a
    // passing read error. Throws EInOutError when the file cannot be written: the change
    // holds for this run.
    bool Add(const std::string& picture);
    bool Remove(const std::string& picture);

    bool Contains(const std::string& picture) const { return pictures_.IndexOf(picture) >= 0; }
    // In the collation's order.
    const std::vector<std::string>& List() const { return pictures_.Items(); }

    // Takes the excluded pictures out of list; the number taken.
    int RemoveFrom(WallpaperList& list) const;

    // What reading the file gave at the start (or at the last read before a change).
    KeptFileRead LastRead() const { return read_; }

private:
    void Load();
    void Save();

    std::string folder_;
    FolderSystem& folders_;
    WallpaperList pictures_;
    KeptFileRead read_ = KeptFileRead::Missing;
};

}  // namespace kyrc
