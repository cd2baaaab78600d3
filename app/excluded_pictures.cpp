/*
 * Keeps a list of paths in memory and a text file in step: a change goes into pictures_ first, and
 * then the whole list is written. read_ holds how the last access went, so a change after a failed
 * read loads the file before overwriting it.
 */
#include "app/excluded_pictures.h"

#include <utility>

#include "core/errors.h"
#include "core/paths.h"
#include "picture/picture_errors.h"

namespace kyrc {

namespace {

const char kNotSaved[] = "除外する壁紙の一覧を保存できません: %s";

}  // namespace

ExcludedPictures::ExcludedPictures(std::string folder, PathCollation collation,
                                   FolderSystem& folders)
    : folder_(std::move(folder)), folders_(folders), pictures_(std::move(collation)) {
    Load();
}

void ExcludedPictures::Load() {
    if (folder_.empty()) return;
    std::vector<std::string> lines;
    read_ = ReadKeptLines(JoinPath(folder_, kExcludedFileName), lines);
    // Adds to what is already there, so a second Load keeps the changes made in memory since the
    // first.
    for (const std::string& line : lines) pictures_.Add(line);
}

bool ExcludedPictures::Add(const std::string& picture) {
    if (read_ == KeptFileRead::Unreadable) Load();
    if (!pictures_.Add(picture)) return false;
    Save();
    return true;
}

bool ExcludedPictures::Remove(const std::string& picture) {
    if (read_ == KeptFileRead::Unreadable) Load();
    if (!pictures_.Remove(picture)) return false;
    Save();
    return true;
}

int ExcludedPictures::RemoveFrom(WallpaperList& list) const {
    if (pictures_.Empty()) return 0;
    return list.RemoveIf([this](const std::string& path) { return Contains(path); });
}

void ExcludedPictures::Save() {
    if (folder_.empty()) return;
    if (!WriteKeptLines(folder_, kExcludedFileName, pictures_.Items(), folders_))
        throw EInOutError(FormatMessage1(kNotSaved, JoinPath(folder_, kExcludedFileName)));
    // Reached only after a successful write; after a failed one an Unreadable state stays, and the
    // next change reads the file again.
    read_ = KeptFileRead::Read;
}

}  // namespace kyrc
