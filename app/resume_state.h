// Where the changer stood when it last ran, to go on from there after a restart: kept in
// state.txt of the program's local data folder.
#pragma once

#include <string>
#include <vector>

#include "platform/local_files.h"

namespace kyrc {

constexpr const char* kResumeStateFileName = "state.txt";

struct ResumeState {
    std::string last_picture;             // the picture shown last; "" for none
    std::vector<std::string> round_left;  // shuffle: this round's pictures not yet shown

    friend bool operator==(const ResumeState& a, const ResumeState& b) {
        return a.last_picture == b.last_picture && a.round_left == b.round_left;
    }
};

// False when the file is missing, unreadable, damaged or of another version; state is then
// untouched.
bool ReadResumeState(const std::string& folder, ResumeState& state);

// Writes the file under a temporary name and moves it into place, making folder when it is
// missing; false when it did not happen (the old file stays). folders is asked for the folder.
bool WriteResumeState(const std::string& folder, const ResumeState& state, FolderSystem& folders);

}  // namespace kyrc
