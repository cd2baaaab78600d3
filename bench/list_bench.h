// Building the wallpaper list of many files against one plain sort of the same names.
#pragma once

#include "app/wallpaper_list.h"

namespace kyrc {

// Arguments: [names...] [--runs N]; names default to 10000 100000 1000000. For each count
// prints min/median/max of the list build with collation and of std::sort with operator< of
// the same names, and the ratio of the medians. Returns 0, or 1 when the build is wrong.
int RunListBench(int argc, char** argv, const PathCollation& collation, const char* label);

}  // namespace kyrc
