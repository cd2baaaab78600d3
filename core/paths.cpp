#include "core/paths.h"

namespace kyrc {

std::string JoinPath(const std::string& folder, const std::string& name) {
    std::string result = folder;
    if (!result.empty() && result.back() != '\\') result += '\\';
    return result + name;
}

std::string ExtractFileName(const std::string& path) {
    const auto at = path.find_last_of("\\/:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ExtractFileExt(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace kyrc
