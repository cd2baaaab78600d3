// One change of the desktop wallpaper, from the chosen picture to the desktop's values: the
// picture prepared (a JPEG converted into the temporary bitmap), its placement style chosen,
// and the wallpaper written or, at the end of the session, recorded for the next one.
//
// Every change of the program comes here: timed and forced ones, the panic, the start-up
// change, the end of the session and the clear command. The caller builds a request from its
// settings, runs it and shows the result; nothing here shows anything itself.
#pragma once

#include <exception>
#include <string>

#include "core/wp_style.h"
#include "platform/displays.h"
#include "wallpaper/picture_prep.h"
#include "wallpaper/wallpaper_writer.h"

namespace kyrc {

// Previous: a wallpaper shown before, stepped back to.
enum class ChangeReason { Timed, Forced, Panic, StartUp, End, Clear, Previous };

// The placement: chosen from the picture's size against the screen, or given by the page of
// the panic, start-up or end picture.
struct ChangeStyle {
    bool automatic = false;
    StyleSettings by_size;     // automatic: TileRadio, CenterRadio, Border, StretchCheck
    TWpStyle given = wpCenter;  // otherwise
};

struct ChangeRequest {
    ChangeReason reason = ChangeReason::Forced;
    std::string picture;  // "" for the clear command
    ChangeStyle style;
    PrepareSettings prepare;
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

    bool Set() const { return outcome == ChangeOutcome::Set; }
    // Refused for a reason the user is told of.
    bool Refused() const {
        return outcome == ChangeOutcome::PictureFailed || outcome == ChangeOutcome::NoTempFolder ||
               outcome == ChangeOutcome::WriteFailed;
    }
    // The picture itself is at fault: it cannot be shown and leaves the list.
    bool PictureAtFault() const {
        return outcome == ChangeOutcome::NotTaken || outcome == ChangeOutcome::PictureFailed;
    }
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

    // The desktop's "Wallpaper" value; throws ERegistryException when it cannot be read.
    std::string CurrentWallpaper() const { return writer_.GetWallPaper(); }

    // Removes what a conversion cut short by the end of the last run left in the folder.
    void RemoveLeftover(const std::string& temp_folder) { preparer_.RemoveLeftover(temp_folder); }

private:
    TWpStyle StyleFor(const ChangeStyle& style, const std::string& file) const;

    PicturePreparer& preparer_;
    TWallPaper& writer_;
    const Displays& displays_;
};

}  // namespace kyrc
