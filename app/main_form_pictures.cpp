// The main form's pictures: which the list gives a change (one per monitor), the list built
// off the window's thread and gone on from after a restart, the monitors placed anew, and the
// way back (the history, the folder of a picture, the excluded pictures).
#include <algorithm>

#include "app/main_form.h"
#include "app/resume_state.h"
#include "core/paths.h"
#include "settings/settings_holder.h"

namespace kyrc {

PictureSet TKyrcMainForm::NextPictures() {
    const int order = settings_.ArrayGroup.ItemIndex();
    const size_t wanted = settings_.PerMonitorCheck.Checked()
                              ? std::max<size_t>(1, change_.Monitors().size())
                              : 1;
    PictureSet pictures;
    for (size_t i = 0; i < wanted; ++i) {
        std::string picture = chooser_.NextWallpaper(order);
        if (picture.empty()) break;
        // Random and shuffle orders may meet a picture of this change again; while the list
        // holds enough others, another is taken.
        for (int tries = chooser_.List().Count() * 2;
             tries > 0 && std::find(pictures.begin(), pictures.end(), picture) != pictures.end() &&
             size_t(chooser_.List().Count()) >= wanted;
             --tries) {
            picture = chooser_.NextWallpaper(order);
        }
        pictures.push_back(picture);
    }
    return pictures;
}

void TKyrcMainForm::DropFailed(const PictureSet& pictures, const ChangeResult& result) {
    if (!result.PictureAtFault()) return;
    if (result.outcome == ChangeOutcome::PictureFailed) {
        if (result.failed < pictures.size()) chooser_.DropWallpaper(pictures[result.failed]);
        return;
    }
    for (const std::string& picture : pictures) chooser_.DropWallpaper(picture);
}

void TKyrcMainForm::KeepState() {
    if (!settings_.ResumeCheck.Checked() || data_folder_.empty()) return;
    // Nothing to tell the user: the next run then begins afresh.
    WriteResumeState(data_folder_, chooser_.StateToResume(settings_.ArrayGroup.ItemIndex()),
                     folders_);
}

void TKyrcMainForm::ResumeOnce() {
    if (!resume_pending_ || chooser_.List().Empty()) return;
    resume_pending_ = false;
    ResumeState state;
    if (settings_.ResumeCheck.Checked() && !data_folder_.empty() &&
        ReadResumeState(data_folder_, state)) {
        chooser_.Resume(state, settings_.ArrayGroup.ItemIndex());
    }
}

void TKyrcMainForm::RebuildList() {
    const bool first = first_build_;
    first_build_ = false;
    failed_.clear();
    if (!chooser_.Background()) {
        chooser_.BuildWallpaperList();
        if (first) ResumeOnce();
        return;
    }
    const bool keep = settings_.ResumeCheck.Checked();
    chooser_.KeepList(keep);
    chooser_.BeginBuild(first && keep);
}

void TKyrcMainForm::ListProgress(size_t found) {
    if (!chooser_.IsBuilding()) return;
    services_.SetTrayTip(TrayTip(kBuildingListTip + std::to_string(found)));
}

void TKyrcMainForm::WallpaperListReady() {
    std::exception_ptr failed;
    try {
        chooser_.TakeFinishedList();
    } catch (const std::exception&) {
        failed = std::current_exception();
    }
    ResumeOnce();
    const bool ended = !chooser_.IsBuilding();
    // What waited runs once there is a list, or once the build has ended without one.
    if (!chooser_.List().Empty() || ended) {
        const bool start = start_pending_;
        const int tag = change_pending_;
        start_pending_ = false;
        change_pending_ = -1;
        if (start) StartUpChange();
        if (tag >= 0) RunChange(tag, false);
        if (!start && tag < 0 && ended) services_.SetTrayTip(tip_);
        if (ended && say_when_built_) SayIfListEmpty();
        if (ended) say_when_built_ = false;
    }
    if (failed) Report(failed);
}

void TKyrcMainForm::DisplaysChanged() {
    if (shown_.empty() || !placement_.prepared) return;  // the system places it anew itself
    PictureSet pictures;
    if (settings_.PerMonitorCheck.Checked() && !placement_.devices.empty()) {
        for (const Monitor& m : change_.Monitors()) {
            const auto kept = std::find(placement_.devices.begin(), placement_.devices.end(),
                                        m.device_name);
            const size_t at = size_t(kept - placement_.devices.begin());
            if (kept != placement_.devices.end() && at < shown_.size()) {
                pictures.push_back(shown_[at]);
            } else if (placement_.automatic) {
                const std::string next = chooser_.NextWallpaper(settings_.ArrayGroup.ItemIndex());
                pictures.push_back(next.empty() ? shown_.front() : next);
            } else {
                pictures.push_back(shown_.front());  // a given picture goes on every monitor
            }
        }
    } else {
        pictures = {shown_.front()};
    }
    const Placement before = placement_;
    const ChangeResult result = Change(ChangeReason::Displays, pictures, before.automatic,
                                       before.given, before.given_scale);
    if (result.Set()) {
        shown_ = pictures;
        placement_ = asked_;
    }
    if (result.Refused()) ExplainRefusal(result, pictures);
}

// Stepping back shows what was shown before and leaves the list where it stands.
void TKyrcMainForm::PreviousPopClick() {
    const std::optional<PictureSet> previous = history_.StepBack();
    if (!previous) {
        Tip(TrayTip(kNoPreviousTip));
        return;
    }
    const ChangeResult result = Change(ChangeReason::Previous, *previous, true);
    if (result.Set()) {
        shown_ = *previous;
        Tip(TrayTip(ExtractFileName(previous->front())));
    }
    if (result.Refused()) ExplainRefusal(result, *previous);
}

void TKyrcMainForm::OpenFolderPopClick(size_t monitor) {
    if (monitor < shown_.size()) windows_.ShowInFolder(shown_[monitor]);
}

void TKyrcMainForm::ExcludePopClick(size_t monitor) {
    if (monitor >= shown_.size()) return;
    const std::string picture = shown_[monitor];
    // Out of this run's list even when the file cannot be written.
    chooser_.DropWallpaper(picture);
    std::exception_ptr unsaved;
    try {
        excluded_.Add(picture);
    } catch (const std::exception&) {
        unsaved = std::current_exception();
    }
    Timer1Timer(kForceTag);
    if (unsaved) Report(unsaved);
}

void TKyrcMainForm::SayNothingToShow(const char* reason) {
    const uint32_t now = clock_.MillisecondsSinceMidnightUtc();
    constexpr uint32_t kDay = 24u * 60u * 60u * 1000u;
    if (said_ && (now + kDay - said_at_) % kDay < kBalloonQuietMs) return;
    if (stop_sources_.FullScreenProgramRuns()) return;
    said_ = true;
    said_at_ = now;
    services_.ShowBalloon(reason);
}

void TKyrcMainForm::SayIfListEmpty() {
    if (!chooser_.List().Empty()) return;
    const std::vector<std::string>& folders = settings_.FolderListBox.Items();
    const bool any = std::any_of(folders.begin(), folders.end(),
                                 [](const std::string& f) { return !f.empty(); });
    SayNothingToShow(any ? kNoPictureBalloon : kNoFolderBalloon);
}

void TKyrcMainForm::NoteFailures(const PictureSet& pictures, const ChangeResult& result,
                                 bool say) {
    if (result.Set()) {
        failed_.clear();
        return;
    }
    if (!result.PictureAtFault()) return;
    if (result.outcome == ChangeOutcome::PictureFailed) {
        if (result.failed < pictures.size()) failed_.push_back(pictures[result.failed]);
    } else {
        failed_.insert(failed_.end(), pictures.begin(), pictures.end());
    }
    // Failures empty the list, which is then built anew with the same pictures.
    const std::vector<std::string>& list = chooser_.List().Items();
    const bool all = !list.empty() && std::all_of(list.begin(), list.end(), [this](const auto& p) {
        return std::find(failed_.begin(), failed_.end(), p) != failed_.end();
    });
    if (all && say) SayNothingToShow(kUnreadableBalloon);
}

}  // namespace kyrc
