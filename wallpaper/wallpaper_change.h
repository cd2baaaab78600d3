// One change of the desktop wallpaper, from the chosen picture to the desktop's values: the
// picture prepared (a JPEG converted into the temporary bitmap), its placement style chosen,
// and the wallpaper written or, at the end of the session, recorded for the next one.
//
// Every change of the program comes here: timed and forced ones, the panic, the start-up
// change, the end of the session and the clear command. The caller builds a request from its
// settings, runs it and shows the result; nothing here shows anything itself.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "core/scale_mode.h"
#include "core/wp_style.h"
#include "picture/fit_geometry.h"
#include "platform/displays.h"
#include "wallpaper/picture_prep.h"
#include "wallpaper/wallpaper_writer.h"

namespace kyrc {

// Previous: a wallpaper shown before, stepped back to. Displays: the monitors changed and the
// pictures shown are placed anew.
enum class ChangeReason { Timed, Forced, Panic, StartUp, End, Clear, Previous, Displays };

// The placement: chosen from the picture's size against the screen, or given by the page of
// the panic, start-up or end picture.
struct ChangeStyle {
    bool automatic = false;
    StyleSettings by_size;     // automatic: TileRadio, CenterRadio, Border, StretchCheck
    TWpStyle given = wpCenter;  // otherwise
};

// How pictures meet the monitors. The defaults are the program's first ways: one picture for
// the whole desktop, placed by the system.
struct ChangeLayout {
    // Each monitor its own picture, all in one bitmap of the virtual screen set tiled.
    bool per_monitor = false;
    // What a centred-and-stretched result means: stretched by the system (Stretch), or the
    // picture prepared at the monitor's size by the program (Fit, Fill).
    ScaleMode scale = ScaleMode::Stretch;
    bool no_enlarge = false;  // fit and fill centre a smaller picture at its own size
};

struct ChangeRequest {
    ChangeReason reason = ChangeReason::Forced;
    // One picture, or with per_monitor one per monitor in OrderedMonitors order (missing ones
    // take the first); empty for the clear command.
    std::vector<std::string> pictures;
    ChangeStyle style;
    PrepareSettings prepare;
    ChangeLayout layout;
};

enum class ChangeOutcome {
    Set,            // the system took the wallpaper (at the end: it was recorded)
    NotTaken,       // the system refused the file
    NothingToShow,  // no picture was asked for
    PictureFailed,  // the picture could not be converted: error holds why
    NoTempFolder,   // the temporary folder could not be made
    WriteFailed,    // a desktop value could not be written: error holds why
};

struct ChangeResult {
    ChangeOutcome outcome = ChangeOutcome::NothingToShow;
    std::exception_ptr error;  // PictureFailed, WriteFailed
    // PictureFailed: the index in the request's pictures of the one at fault.
    size_t failed = 0;

    bool Set() const { return outcome == ChangeOutcome::Set; }
    // Refused for a reason the user is told of.
    bool Refused() const {
        return outcome == ChangeOutcome::PictureFailed || outcome == ChangeOutcome::NoTempFolder ||
               outcome == ChangeOutcome::WriteFailed;
    }
    // A picture is at fault: it cannot be shown and leaves the list (the one at failed, or
    // every picture the system refused). A bitmap the program prepared and the system then
    // refused is no fault of the pictures in it.
    bool PictureAtFault() const {
        return (outcome == ChangeOutcome::NotTaken && !prepared) ||
               outcome == ChangeOutcome::PictureFailed;
    }
    bool prepared = false;  // the bitmap was prepared or composed for the monitors
    // The text the user sees for a refusal; "" otherwise.
    std::string Reason() const;
};

class WallpaperChange {
public:
    // The references must outlive the change.
    WallpaperChange(PicturePreparer& preparer, TWallPaper& writer, const Displays& displays)
        : preparer_(preparer), writer_(writer), displays_(displays) {}
    WallpaperChange(const WallpaperChange&) = delete;
    WallpaperChange& operator=(const WallpaperChange&) = delete;

    ChangeResult Run(const ChangeRequest& request);

    // The monitors a per-monitor change covers, primary first, then by left and top edge.
    std::vector<Monitor> Monitors() const { return OrderedMonitors(displays_); }

    // The desktop's "Wallpaper" value; throws ERegistryException when it cannot be read.
    std::string CurrentWallpaper() const { return writer_.GetWallPaper(); }

    // Removes what a conversion cut short by the end of the last run left in the folder.
    void RemoveLeftover(const std::string& temp_folder) { preparer_.RemoveLeftover(temp_folder); }

private:
    TWpStyle StyleFor(const ChangeStyle& style, const std::string& file) const;
    // The prepared or composed temporary bitmap and the style to set it with; file "" when
    // the folder cannot be made.
    struct Desktop {
        std::string file;
        TWpStyle style = wpCenter;
    };
    Desktop PrepareAsBefore(const ChangeRequest& request);
    Desktop PrepareForPrimary(const ChangeRequest& request, TWpStyle style);
    Desktop Compose(const ChangeRequest& request, size_t& failed);

    PicturePreparer& preparer_;
    TWallPaper& writer_;
    const Displays& displays_;
};

}  // namespace kyrc
