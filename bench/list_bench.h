// Building the wallpaper list of many files against one sort of the same names.
#pragma once

namespace kyrc {

// Arguments: [names (100000)] [runs (7)]. Prints the medians and their ratio; returns 0.
int RunListBench(int argc, char** argv);

}  // namespace kyrc
