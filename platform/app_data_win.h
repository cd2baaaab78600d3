// The folder of the files the program keeps for the user (the excluded pictures, the state
// to resume from).
#pragma once

#include <string>

namespace kyrc {

// The user's local application data folder (FOLDERID_LocalAppData) with "\ZADAzirodo"; the
// folder itself is made by the first write into it. "" when the system cannot say.
std::string LocalDataFolder();

}  // namespace kyrc
