// The floor of the conversion benchmark: libjpeg decoding a file with djpeg's parameters into
// a band of rows that is then thrown away.
#pragma once

namespace kyrc {

// kyrc-bench decode SRC [--8bit]: 0 when decoded, 1 on an error, 2 on usage.
int RunDecodeFloor(int argc, char** argv);

}  // namespace kyrc
