/*
 * Converts a ResumeState to lines of text and back. The writer frames the last picture and the
 * round's remaining pictures between a version line and an end line. The reader accepts only that
 * frame with known keys inside it, and fills a local copy that reaches the caller once the whole
 * file has passed.
 */
#include "app/resume_state.h"

#include <utility>

#include "app/kept_file.h"
#include "core/paths.h"

namespace kyrc {

namespace {

// The first line; a file of any other version is not read.
const char kVersionLine[] = "ZADAzirodo state 1";
const char kLast[] = "last=";
const char kLeft[] = "left=";
// The last line: a file cut short has none.
const char kEndLine[] = "end";

bool TakeValue(const std::string& line, const std::string& key, std::string& value) {
    if (line.compare(0, key.size(), key) != 0) return false;
    value = line.substr(key.size());
    return true;
}

}  // namespace

bool ReadResumeState(const std::string& folder, ResumeState& state) {
    if (folder.empty()) return false;
    std::vector<std::string> lines;
    if (ReadKeptLines(JoinPath(folder, kResumeStateFileName), lines) != KeptFileRead::Read)
        return false;
    if (lines.size() < 2 || lines.front() != kVersionLine || lines.back() != kEndLine) return false;
    ResumeState read;
    bool have_last = false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string value;
        // A second last= line fails this test, matches no left= either, and so rejects the file.
        // An empty last= is accepted, as no picture need have been shown; an empty left= is not.
        if (TakeValue(lines[i], kLast, value) && !have_last) {
            read.last_picture = value;
            have_last = true;
        } else if (TakeValue(lines[i], kLeft, value) && !value.empty()) {
            read.round_left.push_back(value);
        } else {
            return false;
        }
    }
    if (!have_last) return false;
    state = std::move(read);
    return true;
}

bool WriteResumeState(const std::string& folder, const ResumeState& state, FolderSystem& folders) {
    std::vector<std::string> lines;
    lines.reserve(state.round_left.size() + 3);
    lines.push_back(kVersionLine);
    lines.push_back(kLast + state.last_picture);
    // Empty names are left out because the reader rejects the whole file over an empty left= line.
    for (const std::string& picture : state.round_left)
        if (!picture.empty()) lines.push_back(kLeft + picture);
    lines.push_back(kEndLine);
    return WriteKeptLines(folder, kResumeStateFileName, lines, folders);
}

}  // namespace kyrc
