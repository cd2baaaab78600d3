// Child processes timed from outside: wall time, peak memory, time to a file's appearance.
// Native only: the Wine runs are timed by this program on the Linux side.
#pragma once

namespace kyrc {

// kyrc-bench time CMD ARGS...: runs CMD, prints "<microseconds> <peak resident KiB>" and
// returns CMD's exit status.
int RunTimed(int argc, char** argv);

// kyrc-bench startup FILE TIMEOUT-MS CMD ARGS...: starts CMD, prints the microseconds until
// FILE exists (or "timeout"), then waits for CMD to end. 0 when FILE appeared.
int RunUntilFile(int argc, char** argv);

}  // namespace kyrc
