// What the decoder libraries say, in Japanese: their common messages told in a few words of
// what is wrong, any other as a general sentence. The libraries speak English.
#pragma once

#include <string>

namespace kyrc {

// libjpeg's message code (jerror.h) of the error it raised.
std::string JpegMessageText(int message_code);

// libpng's error text.
std::string PngMessageText(const std::string& text);

}  // namespace kyrc
