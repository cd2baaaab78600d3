#include "wallpaper/wallpaper_change.h"

namespace kyrc {

std::string ChangeResult::Reason() const {
    if (outcome == ChangeOutcome::NoTempFolder) return kTempFolderMessage;
    if (!error) return std::string();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return std::string();
}

TWpStyle WallpaperChange::StyleFor(const ChangeStyle& style, const std::string& file) const {
    if (!style.automatic) return style.given;
    return ChooseStyle(file, style.by_size, PrimaryMonitor(displays_).bounds);
}

ChangeResult WallpaperChange::Run(const ChangeRequest& request) {
    ChangeResult result;
    if (request.reason == ChangeReason::Clear) {
        try {
            writer_.SetWallPaper("", wpCenter);
            result.outcome = ChangeOutcome::Set;
        } catch (const std::exception&) {
            result.outcome = ChangeOutcome::WriteFailed;
            result.error = std::current_exception();
        }
        return result;
    }
    if (request.picture.empty()) return result;

    std::string file;
    try {
        file = preparer_.PreparePicture(request.picture, request.prepare);
    } catch (const std::exception&) {
        result.outcome = ChangeOutcome::PictureFailed;
        result.error = std::current_exception();
        return result;
    }
    if (file.empty()) {
        result.outcome = ChangeOutcome::NoTempFolder;
        return result;
    }
    try {
        const TWpStyle style = StyleFor(request.style, file);
        const bool taken = request.reason == ChangeReason::End
                               ? writer_.StoreWallPaper(file, style)
                               : writer_.SetWallPaper(file, style);
        result.outcome = taken ? ChangeOutcome::Set : ChangeOutcome::NotTaken;
    } catch (const std::exception&) {
        result.outcome = ChangeOutcome::WriteFailed;
        result.error = std::current_exception();
    }
    return result;
}

}  // namespace kyrc
