// The program's plain notice: a message box titled "ZADAzirodo" with an OK button.
#pragma once

#include <string>

namespace kyrc {

void ShowPlainMessage(const std::string& text);

}  // namespace kyrc
