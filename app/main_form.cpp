/*
 * Decides when the wallpaper changes and what follows. Timed, forced, start-up, session-end, panic
 * and clear changes all go through Change, which turns the current settings into one request.
 * Shown then records pictures that were set, and ExplainRefusal tells the user about a refusal.
 * While the list is built in the background, start_pending_, change_pending_ and say_when_built_
 * keep what has to wait for it. ApplySettings brings the hotkeys, the list and the timer in line
 * with the settings, at the start as well.
 */
#include "app/main_form.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/paths.h"
#include "app/resume_state.h"
#include "core/shortcut.h"
#include "settings/settings_holder.h"

namespace kyrc {

const char* const kAppTitle = "ZADAzirodo";
const char* const kNoPictureTip = "壁紙が見つかりません";
const char* const kTempFolderTip = "テンポラリフォルダが作成できません";
const char* const kNoStartPictureTip = "起動時の壁紙が指定されていません";
const char* const kNoPanicPictureTip = "パニック壁紙が指定されていません";
const char* const kNoPreviousTip = "前の壁紙はありません";
const char* const kSkippedPictureText = "次の画像は読み込めないため、飛ばしました。";
const char* const kUnreadPictureText = "次の画像を読み込めませんでした。";
const char* const kBuildingListTip = "壁紙リスト作成中… ";
const char* const kNoFolderBalloon =
    "壁紙のフォルダが設定されていないため、壁紙を変えられません（クリックで設定を開きます）。";
const char* const kNoPictureBalloon =
    "壁紙のフォルダに表示する種類の画像がないため、壁紙を変えられません（クリックで設定を開きます）。";
const char* const kUnreadableBalloon =
    "壁紙のフォルダの画像がどれも読み込めないため、壁紙を変えられません（クリックで設定を開きます）。";

namespace {

constexpr const char* kSuspendCaption = "一時停止";
constexpr const char* kResumeCaption = "再開";

// Clears a flag when the scope ends, also by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    // A copy would clear the flag when it ended, while the first scope still needs it set.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

// The extra millisecond keeps the result from being 0, the value with which SuspendTimer stops the
// timer: 0 minutes gives 1, 5 minutes give 300001.
uint32_t ChangeInterval(int minutes) {
    return static_cast<uint32_t>(minutes) * 60000u + 1u;
}

std::string TrayTip(const std::string& text) { return std::string(kAppTitle) + " - " + text; }

std::string CaptionWithKey(const std::string& caption, uint16_t shortcut) {
    // An old key text after the tab is dropped first, so the function can be used again on its own
    // result: "A\tF5" with shortcut 0 gives "A". Without a tab, find gives npos and the whole
    // caption is kept.
    std::string text = caption.substr(0, caption.find('\t'));
    if (shortcut != 0) text += "\t" + ShortCutCaption(shortcut, "+");
    return text;
}

TKyrcMainForm::TKyrcMainForm(const MainFormParts& parts)
    : settings_(parts.settings),
      change_(parts.change),
      stop_sources_(parts.stop_sources),
      clock_(parts.clock),
      windows_(parts.windows),
      services_(parts.services),
      excluded_(parts.excluded),
      chooser_(parts.collation, parts.directory, parts.clock,
               [this] {
                   // The settings are read each time the sources are asked for, so changed folders
                   // or picture types need no new chooser.
                   WallpaperSources sources;
                   sources.folders = settings_.FolderListBox.Items();
                   sources.jpeg_enabled = settings_.JpegCheck.Checked();
                   sources.png_webp_enabled = settings_.PngWebpCheck.Checked();
                   sources.subfolders = settings_.SubFoldersCheck.Checked();
                   return sources;
               }),
      history_(parts.files),
      data_folder_(parts.data_folder),
      folders_(parts.folders) {
    // The filter looks into excluded_ when it runs, not now, so later exclusions count without
    // setting it again.
    chooser_.SetListFilter([this](WallpaperList& list) { excluded_.RemoveFrom(list); });
}

void TKyrcMainForm::FormCreate() {
    change_.RemoveLeftover(settings_.TempFolderEdit.Text());
    // Errors are held back and reported at the end, so that a refused hotkey or an unreadable
    // desktop value does not delay the start-up change behind an error box.
    std::exception_ptr refused;
    try {
        ApplySettings();
    } catch (const std::exception&) {
        refused = std::current_exception();
    }
    // A desktop value we cannot read costs the tip, not the start-up change.
    std::exception_ptr unreadable;
    try {
        Tip(TrayTip(change_.CurrentWallpaper()));
    } catch (const std::exception&) {
        unreadable = std::current_exception();
        Tip(TrayTip(""));
    }
    if (settings_.StartChangeCheck.Checked()) StartUpChange();
    // The first report has cleared box_open_ by the time it returns, so both errors can be shown,
    // one after the other.
    if (refused) Report(refused);
    if (unreadable) Report(unreadable);
}

// With automatic set, the style and scale come from the general settings, and given and
// given_scale do not enter the request; otherwise these two decide and by_size keeps its defaults.
ChangeResult TKyrcMainForm::Change(ChangeReason reason, const PictureSet& pictures,
                                   bool automatic, TWpStyle given, ScaleMode given_scale) {
    ChangeRequest request;
    request.reason = reason;
    request.pictures = pictures;
    request.style.automatic = automatic;
    request.style.given = given;
    request.layout.per_monitor = settings_.PerMonitorCheck.Checked();
    request.layout.scale = automatic ? settings_.GetScale() : given_scale;
    request.layout.no_enlarge = settings_.NoEnlargeCheck.Checked();
    if (automatic) {
        StyleSettings& style = request.style.by_size;
        style.tile = settings_.TileRadio.Checked();
        style.center = settings_.CenterRadio.Checked();
        style.border = settings_.Border.Value();
        style.stretch = settings_.StretchCheck.Checked();
    }
    request.prepare.jpeg_to8bit = settings_.JpegTo8bit.Checked();
    request.prepare.temp_folder = settings_.TempFolderEdit.Text();
    const ChangeResult result = change_.Run(request);
    // Written after every run, also a refused one. It becomes placement_ only when Shown is
    // called, so the placement of the picture on the desktop survives a failed attempt.
    asked_ = Placement{automatic, given, given_scale, result.prepared, {}};
    if (request.layout.per_monitor) {
        for (const Monitor& m : change_.Monitors()) asked_.devices.push_back(m.device_name);
    }
    return result;
}

// A picture that fails at start-up stays in the list; the tip names it whatever the system
// answered.
void TKyrcMainForm::StartUpChange() {
    const bool automatic = settings_.StartAutoSet.Checked();
    const PictureSet pictures =
        automatic ? NextPictures() : PictureSet{settings_.StartBmpEdit.Text()};
    // An empty set during a build says nothing about the folders yet, so no tip or balloon is
    // given.
    if (automatic && pictures.empty() && chooser_.IsBuilding()) {
        start_pending_ = true;  // the list comes from the build
        return;
    }
    // An empty StartBmpEdit still makes a set of one empty path, so the first entry is checked as
    // well.
    if (pictures.empty() || pictures.front().empty()) {
        Tip(TrayTip(automatic ? kNoPictureTip : kNoStartPictureTip));
        if (automatic) SayIfListEmpty();
        return;
    }
    const ChangeResult result = Change(ChangeReason::StartUp, pictures, automatic,
                                       settings_.GetStartStyle(), settings_.GetStartScale());
    if (result.Refused()) {
        ExplainRefusal(result, pictures);
        return;
    }
    // Only pictures that were really set enter the history and the kept state; the tip below does
    // not depend on that.
    if (result.Set()) Shown(pictures);
    Tip(TrayTip(ExtractFileName(pictures.front())));
}

// Call it right after the Change that set these pictures: it takes asked_ as their placement, and
// another Change in between would have overwritten that.
void TKyrcMainForm::Shown(const PictureSet& pictures) {
    shown_ = pictures;
    placement_ = asked_;
    history_.Push(pictures);
    KeepState();
}

void TKyrcMainForm::EndSession(bool ending) {
    // When false the session goes on, so neither the wallpaper nor the main form is touched.
    if (!ending) return;
    if (settings_.EndChangeCheck.Checked()) {
        const bool automatic = settings_.EndAutoSet.Checked();
        // The session ends now: no waiting for a build.
        if (automatic && chooser_.List().Empty()) chooser_.BuildWallpaperList();
        const PictureSet pictures =
            automatic ? NextPictures() : PictureSet{settings_.EndBmpEdit.Text()};
        // No picture: the next session keeps the wallpaper it has.
        const ChangeResult result = Change(ChangeReason::End, pictures, automatic,
                                           settings_.GetEndStyle(), settings_.GetEndScale());
        if (result.Refused()) ExplainRefusal(result, pictures);
    }
    // Closes the form whether or not a change was wanted or worked.
    services_.CloseMainForm();
}

void TKyrcMainForm::ExplainRefusal(const ChangeResult& result, const PictureSet& pictures,
                                   bool skipped) {
    // The index is checked against the set passed in, since a caller may leave the set out; such a
    // result falls through to the cases below.
    if (result.outcome == ChangeOutcome::PictureFailed && result.failed < pictures.size()) {
        Report(Error(std::string(skipped ? kSkippedPictureText : kUnreadPictureText) + "\n" +
                     pictures[result.failed] + "\n\n" + result.Reason()));
        return;
    }
    if (result.error) {
        Report(result.error);
        return;
    }
    // What is left is a refusal without a picture at fault and without an exception, which is put
    // down to the temporary folder.
    Tip(TrayTip(kTempFolderTip));
    ReportMessage(result.Reason());
}

void TKyrcMainForm::Tip(const std::string& tip) {
    tip_ = tip;
    services_.SetTrayTip(tip);
}

void TKyrcMainForm::Report(const std::exception& error) {
    // Whatever comes while a box is open is dropped, not queued, so failing timed changes cannot
    // pile up boxes. ReportMessage shares the flag.
    if (box_open_) return;
    const FlagScope open(box_open_);
    services_.ShowError(error);
}

void TKyrcMainForm::Report(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to reach the exception behind the pointer; it must not be null,
        // and an exception not derived from std::exception passes on to the caller.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Report(e);
    }
}

void TKyrcMainForm::ReportMessage(const std::string& text) {
    if (box_open_) return;
    const FlagScope open(box_open_);
    services_.ShowMessage(text);
}

bool TKyrcMainForm::StopConditionHolds() {
    StopConditionSettings stop;
    const CheckBoxState* ports[] = {&settings_.Com1, &settings_.Com2, &settings_.Com3,
                                    &settings_.Com4, &settings_.Com5};
    // The loop runs over stop.com, so ports must have at least as many entries as that array.
    for (size_t n = 0; n < stop.com.size(); ++n) stop.com[n] = ports[n]->Checked();
    stop.zoom = settings_.ZoomCheck.Checked();
    stop.saver = settings_.SSCheck.Checked();
    stop.programs = settings_.AppCheck.Checked();
    // Handed over as a function, so the list is fetched only when the check asks for it.
    stop.monitored = [this] { return settings_.CheckProcList.Items(); };
    stop.full_screen = settings_.FullScreenCheck.Checked();
    stop.battery = settings_.BatteryCheck.Checked();
    stop.locked = settings_.LockedCheck.Checked();
    // The qualifier selects the free function; the member of the same name would otherwise hide
    // it.
    return kyrc::StopConditionHolds(stop_sources_, stop);
}

void TKyrcMainForm::Timer1Timer(int tag) {
    // A forced change ignores the stop conditions. A timed one that is held back is not made up
    // for; the next tick tries again.
    if (tag != kForceTag && StopConditionHolds()) return;
    RunChange(tag, true);
}

// An empty list is built first: in place, after which the change goes on, or in the background,
// where change_pending_ records it and the method returns. With may_build false the list is taken
// as it is, so an empty one ends in the tip instead of another build.
void TKyrcMainForm::RunChange(int tag, bool may_build) {
    // Pictures put into an empty folder later are found at the next change.
    if (chooser_.List().Empty() && may_build) {
        if (!chooser_.Background()) {
            chooser_.BuildWallpaperList();
        } else {
            if (!chooser_.IsBuilding()) RebuildList();
            // A forced change waits as a forced one, whatever comes with it.
            change_pending_ = std::max(change_pending_, tag);
            return;
        }
    }
    const PictureSet pictures = NextPictures();
    const bool forced = tag == kForceTag;
    if (pictures.empty()) {
        Tip(TrayTip(kNoPictureTip));
        // A timed change leaves it at the tip, so the user is not told again at every interval.
        if (forced) SayIfListEmpty();
        return;
    }
    const bool splash = settings_.SplashCheck.Checked();
    if (splash) windows_.ShowSplash(settings_.SplashPosBox.ItemIndex());
    const ChangeResult result = Change(
        tag == kForceTag ? ChangeReason::Forced : ChangeReason::Timed, pictures, true);
    // Taken down before any error box can open, as the splash covers the screen.
    if (splash) windows_.CloseSplash();
    // A picture that cannot be converted goes like one that cannot be set; a folder that
    // cannot be made, or a value that cannot be written, is no fault of the picture's.
    DropFailed(pictures, result);
    NoteFailures(pictures, result, forced);
    if (result.Set()) {
        Shown(pictures);
        Tip(TrayTip(ExtractFileName(pictures.front())));
    }
    // Comes last because it may open a box; by then the history and the tip are up to date.
    if (result.Refused()) ExplainRefusal(result, pictures, true);
}

void TKyrcMainForm::TakeBackPicture(const std::string& picture) {
    try {
        if (!excluded_.Remove(picture)) return;
    } catch (const std::exception&) {
        // The file still holds it, so it stays excluded here too; writing that may fail again.
        try {
            excluded_.Add(picture);
        } catch (const std::exception&) {}
        // The inner handler has ended, so this passes on the error of Remove, not one from Add.
        // Add has put the picture back in memory even if its own write failed.
        throw;
    }
    // Taken back whatever the build brings: its error is the list's, not the take-back's.
    try {
        RebuildList();
    } catch (const std::exception& e) {
        Report(e);
    }
}

void TKyrcMainForm::SettingPopClick() { windows_.ShowSettings(); }

void TKyrcMainForm::ContentsPopClick() { windows_.ShowHelpContents(); }

void TKyrcMainForm::About2Click() { windows_.ShowAbout(); }

void TKyrcMainForm::UpdateListPopClick() {
    RebuildList();
    // While a build runs an empty list proves nothing, so the message waits for its end.
    if (chooser_.IsBuilding()) {
        say_when_built_ = true;
    } else {
        SayIfListEmpty();
    }
}

void TKyrcMainForm::ListUpPopClick() {
    windows_.ShowWallpaperList(chooser_.List().Items(), chooser_.CurrentWallpaper());
}

void TKyrcMainForm::SuspendPopClick() {
    if (Running()) {
        SuspendTimer();
    } else {
        ResumeTimer();
    }
}

// SuspendTimer and ResumeTimer each set caption, interval and icon together, so these agree. The
// caption names what the next click will do, not the present state.
void TKyrcMainForm::SuspendTimer() {
    services_.SetSuspendPopCaption(kResumeCaption);
    services_.SetTimerInterval(0);
    UpdateTrayIcon(false);
}

void TKyrcMainForm::ResumeTimer() {
    services_.SetSuspendPopCaption(kSuspendCaption);
    // A full interval starts anew; the time left at the suspension is not kept.
    services_.SetTimerInterval(ChangeInterval(settings_.TimeBar.Position()));
    UpdateTrayIcon(true);
}

void TKyrcMainForm::UpdateTrayIcon(bool running) {
    if (settings_.IconRadio1.Checked()) {
        services_.SetTrayIcon(running ? TrayPicture::NormalIcon : TrayPicture::SuspendIcon);
    } else {
        services_.SetTrayIcon(running ? TrayPicture::OldIcon : TrayPicture::OldIconX);
    }
}

void TKyrcMainForm::ClsPopClick() {
    const ChangeResult result = Change(ChangeReason::Clear, {}, false);
    // An error goes on to the caller and the tip keeps its text. Shown is not called, so shown_
    // and the history still hold the last picture.
    if (result.error) std::rethrow_exception(result.error);
    Tip(std::string(kAppTitle) + " - (なし)");
}

void TKyrcMainForm::QuitPopClick() { services_.CloseMainForm(); }

// Without a panic picture the panic is not armed: the desktop stays and the tip says why.
void TKyrcMainForm::TrayIcon1DblClick() {
    const std::string picture = settings_.PanicFileEdit.Text();
    if (picture.empty()) {
        Tip(TrayTip(kNoPanicPictureTip));
        return;
    }
    const bool black = settings_.PanicBlack.Checked();
    // The curtain goes up before the change, so the old desktop is hidden while the picture is
    // prepared, and comes down before any error box.
    if (black) services_.ShowCurtain(true);
    const ChangeResult result = Change(ChangeReason::Panic, {picture}, false,
                                       settings_.GetPanicStyle(), settings_.GetPanicScale());
    if (result.Set()) {
        Shown({picture});
        Tip(TrayTip(picture));
    }
    if (black) services_.ShowCurtain(false);
    // With an exception the method ends here and the timer keeps running; a refusal without one
    // still suspends it below, and the explanation follows.
    if (result.error) {
        ExplainRefusal(result, {picture});
        return;
    }
    if (settings_.PSuspendCheck.Checked()) SuspendTimer();
    if (result.Refused()) ExplainRefusal(result);
}

void TKyrcMainForm::ApplySettings() {
    const std::pair<HotkeySlot, const HotKeyState*> keys[] = {
        {HotkeySlot::PanicKey, &settings_.PanicKey},
        {HotkeySlot::ForceKey, &settings_.ForceKey},
        {HotkeySlot::SuspendKey, &settings_.SuspendKey},
        {HotkeySlot::PreviousKey, &settings_.PreviousKey},
    };
    std::exception_ptr first;
    std::string refused;
    int refusals = 0;
    // Each key is tried on its own, so one that is refused does not keep the others from being
    // set.
    for (const auto& key : keys) {
        try {
            services_.SetHotkey(key.first, key.second->HotKey());
        } catch (const std::exception& error) {
            // The counter is raised after the test, so first keeps the first refusal only, while
            // refused gathers the texts, one a line.
            if (refusals++ == 0) first = std::current_exception();
            refused += (refused.empty() ? "" : "\n") + std::string(error.what());
        }
    }
    RebuildList();
    if (settings_.NotTimerCheck.Checked()) {
        SuspendTimer();
        services_.EnableSuspendPop(false);
    } else {
        ResumeTimer();
        services_.EnableSuspendPop(true);
    }
    // Thrown only now, when the list and the timer already follow the new settings. One refusal
    // keeps its own exception type; two or more become a single EInvalidOperation with all the
    // texts.
    if (refusals == 1) std::rethrow_exception(first);
    if (refusals > 1) throw EInvalidOperation(refused);
}

}  // namespace kyrc
