/*
 * Turns a request into a bitmap file and a style, then hands both to the writer, with standard
 * exceptions turned into outcomes. Run takes one of three ways: a bitmap composed for all
 * monitors, a picture prepared at the primary monitor's size, or a plain preparation that leaves
 * placement to the system. An empty file name from any of them means that the temporary folder
 * could not be made. The writer is called only once preparation has succeeded, so a picture that
 * fails leaves the desktop values as they were. A clear request skips preparation.
 */
#include "wallpaper/wallpaper_change.h"

#include "wallpaper/desktop_composer.h"

namespace kyrc {

std::string ChangeResult::Reason() const {
    if (outcome == ChangeOutcome::NoTempFolder) return kTempFolderMessage;
    if (!error) return std::string();
    try {
        // A stored exception can be read only by throwing it again; one not derived from
        // std::exception ends as "".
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

WallpaperChange::Desktop WallpaperChange::PrepareAsBefore(const ChangeRequest& request) {
    Desktop desktop;
    desktop.file = preparer_.PreparePicture(request.pictures.front(), request.prepare);
    // The style is chosen from the prepared file, not the original, because GetBitmapArea reads
    // the size from a bitmap header, which a JPEG does not have.
    if (!desktop.file.empty()) desktop.style = StyleFor(request.style, desktop.file);
    return desktop;
}

// A centred-and-stretched picture filled or fitted into the primary monitor, set centred.
WallpaperChange::Desktop WallpaperChange::PrepareForPrimary(const ChangeRequest& request,
                                                            TWpStyle style) {
    const DisplayRect primary = PrimaryMonitor(displays_).bounds;
    // Only a stretched result is fitted or filled, and an empty primary rectangle gives no size to
    // prepare for.
    if (style != wpStretch || primary.Empty()) return PrepareAsBefore(request);
    PictureTarget target;
    target.width = primary.Width();
    target.height = primary.Height();
    target.mode = request.layout.scale;
    target.no_enlarge = request.layout.no_enlarge;
    target.background = preparer_.DesktopColour();
    return Desktop{preparer_.PrepareForMonitor(request.pictures.front(), request.prepare, target),
                   wpCenter};
}

WallpaperChange::Desktop WallpaperChange::Compose(const ChangeRequest& request, size_t& failed) {
    std::vector<MonitorPicture> monitors = DesktopMonitors(displays_);
    for (size_t i = 0; i < monitors.size(); ++i) {
        MonitorPicture& m = monitors[i];
        // Run has made sure that the first picture is named, so it can stand in for the others:
        // with pictures {a, ""} and three monitors, all three show a.
        m.picture = i < request.pictures.size() && !request.pictures[i].empty()
                        ? request.pictures[i]
                        : request.pictures.front();
        m.style = request.style.automatic
                      ? ChooseMonitorStyle(m.picture, request.style.by_size, m.bounds)
                      : request.style.given;
    }
    ComposeOptions options;
    options.scale = request.layout.scale;
    options.no_enlarge = request.layout.no_enlarge;
    options.background = preparer_.DesktopColour();
    options.eight_bit = request.prepare.jpeg_to8bit;
    size_t at = 0;
    Desktop desktop;
    try {
        desktop.file = preparer_.ComposeDesktop(monitors, options, request.prepare, &at);
    } catch (const std::exception&) {
        // The index among the monitors is the one among the pictures, when each has its own.
        failed = at < request.pictures.size() && !request.pictures[at].empty() ? at : 0;
        throw;
    }
    // Tiling lets the one bitmap run across the monitors; centring would place it on each of them
    // separately.
    desktop.style = wpTile;
    return desktop;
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
    // The result still holds its default, NothingToShow. The calls to front() further on rely on
    // this test.
    if (request.pictures.empty() || request.pictures.front().empty()) return result;

    const ChangeLayout& layout = request.layout;
    Desktop desktop;
    try {
        // PictureAtFault reads this when the system refuses the file, so that a composed bitmap's
        // refusal is not held against its pictures.
        result.prepared = layout.per_monitor;
        if (layout.per_monitor) {
            desktop = Compose(request, result.failed);
        } else if (layout.scale != ScaleMode::Stretch) {
            // Here the style comes from the original picture, since it decides how the picture is
            // prepared.
            const TWpStyle style =
                request.style.automatic
                    ? ChooseMonitorStyle(request.pictures.front(), request.style.by_size,
                                         PrimaryMonitor(displays_).bounds)
                    : request.style.given;
            result.prepared = style == wpStretch;
            desktop = PrepareForPrimary(request, style);
        } else {
            desktop = PrepareAsBefore(request);
        }
    } catch (const std::exception&) {
        result.outcome = ChangeOutcome::PictureFailed;
        result.error = std::current_exception();
        return result;
    }
    if (desktop.file.empty()) {
        result.outcome = ChangeOutcome::NoTempFolder;
        return result;
    }
    try {
        // The end of the session only records the wallpaper; the other reasons that get this far
        // change the desktop at once.
        const bool taken = request.reason == ChangeReason::End
                               ? writer_.StoreWallPaper(desktop.file, desktop.style)
                               : writer_.SetWallPaper(desktop.file, desktop.style);
        result.outcome = taken ? ChangeOutcome::Set : ChangeOutcome::NotTaken;
    } catch (const std::exception&) {
        result.outcome = ChangeOutcome::WriteFailed;
        result.error = std::current_exception();
    }
    return result;
}

}  // namespace kyrc
