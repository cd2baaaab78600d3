/*
 * Holds the settings dialog as constant tables and answers lookups by control name. FormControls
 * builds the table on its first call and hands out the same vector from then on, and
 * FindFormControl scans it from the top. The functions for parents, places and help topics start
 * from a row found there. Frames are linked to their contents by name only, so a container is
 * resolved by a further lookup. Nothing here changes after it is built, and the page arrays run
 * parallel, joined by the page index.
 */
#include "settings/setting_form_controls.h"

#include <stdexcept>

namespace kyrc {

// Indexed by the page number of a row, so the order must match kPageCaptions, kPageHelpContexts
// and the constants P1 to PO. ParentOf returns these strings as parent names, and
// TSettingForm::Control compares a requested name with them to find a page window.
const char* const kPageNames[kPageCount] = {"BasePage",  "BasePage2", "PanicPage", "HotkeyPage",
                                            "StartPage", "EndPage",   "OtherPage"};
// The tabs are inserted in this order, which makes a tab's index equal to its page's index. Moving
// a caption alone would put it over another page's controls.
const char* const kPageCaptions[kPageCount] = {"基本設定１",   "基本設定２",   "パニック壁紙",
                                               "ホットキー",   "起動時の動作", "終了時の動作",
                                               "その他"};

// Read with the index of the page shown when the caption's help button is pressed. Index 1 gives
// 20, for example, the number that ScaleBox on that page carries too.
const int kPageHelpContexts[kPageCount] = {10, 20, 30, 40, 50, 60, 70};

// The list is filled in this order and the drop-down is not made with a sorting style, so an
// item's index in the window is its index here. Reordering the strings changes what a given index
// means.
const char* const kSplashPositions[kSplashPositionCount] = {"中央", "左上", "右上", "左下",
                                                            "右下"};
// One set of strings serves four drop-downs, so a change here shows on the style, panic, start and
// end pages alike.
const char* const kScaleItems[kScaleCount] = {"引き伸ばす", "全体を表示", "画面を埋める"};

namespace {

using Kind = ControlKind;
// Short page numbers that keep the rows below readable. Each must be the index of its page in
// kPageNames: PP is 2, and kPageNames[2] is "PanicPage".
constexpr int P1 = 0, P2 = 1, PP = 2, PH = 3, PS = 4, PE = 5, PO = 6;

}  // namespace

// The vector is a static of the function, made on the first call and kept until the program ends.
// That is why FindFormControl can return pointers into it and callers may hold on to them.
const std::vector<FormControl>& FormControls() {
    // Coordinates count from the page's corner even for a control in a frame: FolderListBox at 18,
    // 22 lies inside GroupBox1 at 8, 4 because the numbers say so, not because of its container.
    // Row order matters too. Windows are made in it, Radio rows that follow each other directly
    // become one group, and Icon rows take their pictures in turn. A row put between two radio
    // buttons would split their group. For a Combo the height includes the dropped list.
    static const std::vector<FormControl> controls = {
        // BasePage
        {P1, "GroupBox1", Kind::Frame, "壁紙フォルダ（最大20）", 8, 4, 380, 142, 11, nullptr, 0},
        {P1, "FolderListBox", Kind::List, "", 18, 22, 278, 90, 11, "GroupBox1", 0},
        {P1, "AddBtn", Kind::Button, "追加(&P)", 304, 22, 74, 24, 11, "GroupBox1", 0},
        {P1, "DeleteBtn", Kind::Button, "削除(&D)", 304, 52, 74, 24, 11, "GroupBox1", 0},
        {P1, "SubFoldersCheck", Kind::Check, "サブフォルダも含める(&S)", 18, 120, 230, 18, 10,
         "GroupBox1", 0},
        {P1, "ExcludedBtn", Kind::Button, "表示しない壁紙...", 262, 117, 116, 24, 10, "GroupBox1",
         0},
        {P1, "GroupBox2", Kind::Frame, "自動変更間隔(&T)", 8, 150, 380, 86, 12, nullptr, 0},
        {P1, "TimeBar", Kind::Track, "", 14, 166, 262, 34, 12, "GroupBox2", 0},
        {P1, "TimeEdit", Kind::Spin, "", 282, 170, 52, 21, 12, "GroupBox2", 0},
        {P1, "Label8", Kind::Label, "分ごと", 340, 173, 44, 16, 0, "GroupBox2", 0},
        {P1, "NotTimerCheck", Kind::Check, "自動壁紙変更を行わない(&X)", 18, 208, 300, 20, 13,
         "GroupBox2", 0},
        {P1, "PerMonitorCheck", Kind::Check, "モニターごとに別の壁紙にする(&M)", 18, 244, 360, 18,
         10, nullptr, 0},
        // BasePage2
        {P2, "GroupBox3", Kind::Frame, "スタイル", 8, 2, 380, 96, 0, nullptr, 0},
        {P2, "TileRadio", Kind::Radio, "並べる(&T)", 18, 17, 170, 18, 21, "GroupBox3", 0},
        {P2, "CenterRadio", Kind::Radio, "中央に表示する(&C)", 200, 17, 180, 18, 21, "GroupBox3",
         0},
        {P2, "AutoRadio", Kind::Radio, "壁紙のサイズで判断する(&E)", 18, 36, 200, 18, 22,
         "GroupBox3", 25},
        {P2, "Label4", Kind::Label, "しきい値", 222, 38, 54, 16, 0, "GroupBox3", 25},
        {P2, "Border", Kind::Spin, "", 278, 35, 52, 21, 22, "GroupBox3", 25},
        {P2, "Label5", Kind::Label, "%", 334, 38, 20, 16, 0, "GroupBox3", 25},
        {P2, "StretchCheck", Kind::Check, "中央に表示時は、画面の大きさに合わせる(&L)", 18, 58, 262,
         18, 23, "GroupBox3", 0},
        {P2, "ScaleBox", Kind::Combo, "", 284, 56, 96, 120, 20, "GroupBox3", 0},
        {P2, "NoEnlargeCheck", Kind::Check, "小さい画像は拡大しない(&N)", 36, 77, 300, 18, 20,
         "GroupBox3", 0},
        {P2, "ArrayGroup", Kind::Frame, "張り替え順序", 8, 102, 380, 76, 24, nullptr, 0},
        {P2, "ArrayGroup0", Kind::Radio, "ﾌｧｲﾙ名順(&F)", 18, 118, 170, 18, 0, "ArrayGroup", 0},
        {P2, "ArrayGroup1", Kind::Radio, "ﾌｧｲﾙ名逆順(&P)", 18, 137, 170, 18, 0, "ArrayGroup", 0},
        {P2, "ArrayGroup2", Kind::Radio, "ランダム(&R)", 200, 118, 170, 18, 0, "ArrayGroup", 0},
        {P2, "ArrayGroup3", Kind::Radio, "シャッフル(&S)", 200, 137, 170, 18, 0, "ArrayGroup", 0},
        {P2, "ResumeCheck", Kind::Check, "再起動後も続きから表示(&U)", 18, 156, 300, 18, 20,
         "ArrayGroup", 0},
        {P2, "GroupBox10", Kind::Frame, "画像ﾌｧｲﾙ", 8, 182, 380, 84, 0, nullptr, 0},
        {P2, "JpegCheck", Kind::Check, "JPEGﾌｧｲﾙも壁紙にする(&J)", 18, 198, 178, 18, 25,
         "GroupBox10", 2002},
        {P2, "JpegTo8bit", Kind::Check, "JPEGは256色に減色(&S)", 200, 198, 180, 18, 26,
         "GroupBox10", 2002},
        {P2, "PngWebpCheck", Kind::Check, "PNG・WebP ファイルも壁紙にする(&W)", 18, 217, 362, 18,
         20, "GroupBox10", 0},
        {P2, "Label7", Kind::Label, "ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞ(&M)", 18, 241, 92, 16, 0, "GroupBox10", 2002},
        {P2, "TempFolderEdit", Kind::Edit, "", 112, 238, 192, 21, 27, "GroupBox10", 2002},
        {P2, "TempBrowseBtn", Kind::Button, "参照(&B)", 310, 237, 70, 24, 27, "GroupBox10", 2002},
        // PanicPage
        {PP, "GroupBox4", Kind::Frame, "パニック壁紙ファイル(&P)", 8, 6, 380, 56, 31, nullptr, 0},
        {PP, "PanicFileEdit", Kind::Edit, "", 18, 28, 282, 21, 31, "GroupBox4", 0},
        {PP, "PanicBrouse", Kind::Button, "参照(&B)", 306, 27, 74, 24, 31, "GroupBox4", 0},
        {PP, "GroupBox5", Kind::Frame, "スタイル", 8, 70, 380, 86, 21, nullptr, 0},
        {PP, "PTileRadio", Kind::Radio, "並べる(&T)", 18, 88, 200, 19, 21, "GroupBox5", 0},
        {PP, "PCenterRadio", Kind::Radio, "中央に表示する(&C)", 18, 108, 200, 19, 21, "GroupBox5",
         35},
        {PP, "PStretchCheck", Kind::Check, "画面の大きさに合わせる(&L)", 38, 128, 200, 19, 21,
         "GroupBox5", 35},
        {PP, "PScaleBox", Kind::Combo, "", 244, 127, 110, 120, 30, "GroupBox5", 0},
        {PP, "PSuspendCheck", Kind::Check, "パニック後、一時停止する(&S)", 18, 168, 340, 19, 32,
         nullptr, 0},
        {PP, "PanicBlack", Kind::Check, "パニック時に画面をブラックアウトする(&O)", 18, 192, 340,
         19, 33, nullptr, 0},
        // HotkeyPage
        {PH, "Label6", Kind::Label, "各機能を呼び出すホットキーを以下に指定してください", 18, 16,
         362, 16, 0, nullptr, 0},
        {PH, "Label1", Kind::Label, "パニック壁紙変更", 30, 53, 120, 16, 0, nullptr, 0},
        {PH, "PanicKey", Kind::HotKey, "", 156, 50, 200, 22, 41, nullptr, 0},
        {PH, "Label2", Kind::Label, "壁紙の強制変更", 30, 89, 120, 16, 0, nullptr, 0},
        {PH, "ForceKey", Kind::HotKey, "", 156, 86, 200, 22, 42, nullptr, 0},
        {PH, "Label3", Kind::Label, "一時停止トグル", 30, 125, 120, 16, 0, nullptr, 0},
        {PH, "SuspendKey", Kind::HotKey, "", 156, 122, 200, 22, 43, nullptr, 0},
        {PH, "Label11", Kind::Label, "前の壁紙に戻す", 30, 161, 120, 16, 0, nullptr, 0},
        {PH, "PreviousKey", Kind::HotKey, "", 156, 158, 200, 22, 40, nullptr, 0},
        // StartPage
        {PS, "GroupBox7", Kind::Frame, "起動時の動作", 8, 6, 380, 94, 51, nullptr, 0},
        {PS, "StartChangeCheck", Kind::Check, "起動時に壁紙を変更する(&S)", 18, 24, 300, 19, 51,
         "GroupBox7", 0},
        {PS, "StartAutoSet", Kind::Radio, "壁紙は自動で決定(&U)", 36, 47, 260, 19, 51, "GroupBox7",
         0},
        {PS, "StartManSet", Kind::Radio, "壁紙を指定(&M)", 36, 70, 260, 19, 51, "GroupBox7", 0},
        {PS, "StartGroupBox", Kind::Frame, "指定壁紙の設定", 8, 108, 380, 116, 52, nullptr, 0},
        {PS, "StartBmpEdit", Kind::Edit, "", 18, 130, 282, 21, 52, "StartGroupBox", 0},
        {PS, "StartBmpBrouse", Kind::Button, "参照(&B)", 306, 129, 74, 24, 52, "StartGroupBox", 0},
        {PS, "STileRadio", Kind::Radio, "並べる(&T)", 18, 158, 200, 19, 52, "StartGroupBox", 0},
        {PS, "SCenterRadio", Kind::Radio, "中央に表示する(&C)", 18, 178, 200, 19, 52,
         "StartGroupBox", 65},
        {PS, "SStretchCheck", Kind::Check, "画面の大きさに合わせる(&L)", 38, 198, 200, 19, 52,
         "StartGroupBox", 65},
        {PS, "SScaleBox", Kind::Combo, "", 244, 197, 110, 120, 50, "StartGroupBox", 0},
        {PS, "RunAtLogonCheck", Kind::Check, "Windows の起動時に ZADAzirodo を開始する(&W)", 18,
         236, 360, 19, 50, nullptr, 0},
        // EndPage
        {PE, "GroupBox9", Kind::Frame, "終了時の動作", 8, 6, 380, 94, 61, nullptr, 0},
        {PE, "EndChangeCheck", Kind::Check, "Windows終了時に壁紙を変更しておく(&E)", 18, 24, 340,
         19, 61, "GroupBox9", 0},
        {PE, "EndAutoSet", Kind::Radio, "壁紙は自動で決定(&U)", 36, 47, 260, 19, 61, "GroupBox9",
         0},
        {PE, "EndManSet", Kind::Radio, "壁紙を指定(&M)", 36, 70, 260, 19, 61, "GroupBox9", 0},
        {PE, "EndGroupBox", Kind::Frame, "指定壁紙の設定", 8, 108, 380, 116, 52, nullptr, 0},
        {PE, "EndBmpEdit", Kind::Edit, "", 18, 130, 282, 21, 52, "EndGroupBox", 0},
        {PE, "EndBmpBrouse", Kind::Button, "参照(&B)", 306, 129, 74, 24, 52, "EndGroupBox", 0},
        {PE, "ETileRadio", Kind::Radio, "並べる(&T)", 18, 158, 200, 19, 52, "EndGroupBox", 0},
        {PE, "ECenterRadio", Kind::Radio, "中央に表示する(&C)", 18, 178, 200, 19, 52, "EndGroupBox",
         75},
        {PE, "EStretchCheck", Kind::Check, "画面の大きさに合わせる(&L)", 38, 198, 200, 19, 52,
         "EndGroupBox", 75},
        {PE, "EScaleBox", Kind::Combo, "", 244, 197, 110, 120, 60, "EndGroupBox", 0},
        // OtherPage
        {PO, "GroupBox6", Kind::Frame, "オプション", 8, 2, 380, 90, 0, nullptr, 0},
        {PO, "SplashCheck", Kind::Check, "壁紙変更時にメッセージを表示(&M)", 18, 17, 300, 19, 71,
         "GroupBox6", 50},
        {PO, "Label9", Kind::Label, "表示位置(&P)", 36, 41, 80, 16, 0, "GroupBox6", 50},
        {PO, "SplashPosBox", Kind::Combo, "", 118, 37, 110, 200, 71, "GroupBox6", 50},
        {PO, "Label10", Kind::Label, "ﾀｽｸﾄﾚｲｱｲｺﾝ(&I)", 18, 68, 100, 16, 0, "GroupBox6", 0},
        {PO, "IconRadio1", Kind::Radio, "ｱｲｺﾝ1", 118, 67, 64, 19, 79, "GroupBox6", 0},
        {PO, "IconRadio2", Kind::Radio, "ｱｲｺﾝ2", 240, 67, 64, 19, 79, "GroupBox6", 0},
        {PO, "Icon1", Kind::Icon, "", 184, 59, 32, 32, 0, "GroupBox6", 0},
        {PO, "Icon2", Kind::Icon, "", 306, 59, 32, 32, 0, "GroupBox6", 0},
        {PO, "GroupBox8", Kind::Frame, "自動変更の停止オプション", 8, 96, 380, 112, 0, nullptr, 0},
        {PO, "ZoomCheck", Kind::Check, "最大化ウィンドウ(&Z)", 18, 112, 170, 19, 72, "GroupBox8",
         0},
        {PO, "SSCheck", Kind::Check, "スクリーンセーバー(&S)", 200, 112, 180, 19, 74, "GroupBox8",
         0},
        {PO, "AppCheck", Kind::Check, "他のアプリケーション(&O)", 18, 135, 170, 19, 75, "GroupBox8",
         55},
        {PO, "AppSetBtn", Kind::Button, "監視するｱﾌﾟﾘｹｰｼｮﾝの登録(&R)", 200, 132, 180, 24, 75,
         "GroupBox8", 55},
        {PO, "FullScreenCheck", Kind::Check,
         "全画面のプログラム（ゲーム・プレゼンテーション）の実行中", 18, 159, 362, 19, 70,
         "GroupBox8", 0},
        {PO, "BatteryCheck", Kind::Check, "バッテリーで動作中・省電力中(&B)", 18, 181, 210, 19, 70,
         "GroupBox8", 0},
        {PO, "LockedCheck", Kind::Check, "画面のロック中(&K)", 236, 181, 144, 19, 70, "GroupBox8",
         0},
        {PO, "ComGroup", Kind::Frame, "シリアル通信ポート", 8, 212, 380, 46, 73, nullptr, 0},
        {PO, "Com1", Kind::Check, "COM&1", 18, 230, 66, 19, 73, "ComGroup", 0},
        {PO, "Com2", Kind::Check, "COM&2", 90, 230, 66, 19, 73, "ComGroup", 0},
        {PO, "Com3", Kind::Check, "COM&3", 162, 230, 66, 19, 73, "ComGroup", 0},
        {PO, "Com4", Kind::Check, "COM&4", 234, 230, 66, 19, 73, "ComGroup", 0},
        {PO, "Com5", Kind::Check, "COM&5", 306, 230, 66, 19, 73, "ComGroup", 0},
        // Below the pages
        {kFormPage, "OKBtn", Kind::Button, "OK", 82, 326, 76, 24, 0, nullptr, 0},
        {kFormPage, "CancelBtn", Kind::Button, "キャンセル", 164, 326, 76, 24, 0, nullptr, 0},
        {kFormPage, "UpdateBtn", Kind::Button, "更新(&A)", 246, 326, 76, 24, 0, nullptr, 0},
        {kFormPage, "HelpBtn", Kind::Button, "ヘルプ(&H)", 328, 326, 76, 24, 0, nullptr, 0},
        {kFormPage, "PageControl1", Kind::Tabs, "", 0, 0, 412, 321, 0, nullptr, 0},
    };
    return controls;
}

// Compares the whole name with regard to case and returns the first match, so a second row with
// the same name could never be found. The pointer leads into the static table and stays valid
// after the call.
const FormControl* FindFormControl(const std::string& name) {
    for (const FormControl& control : FormControls())
        if (name == control.name) return &control;
    return nullptr;
}

// The container wins over the page: AddBtn gives "GroupBox1", PanicBlack has no container and
// gives "PanicPage", and OKBtn gives "TSettingForm".
const char* ParentOf(const FormControl& control) {
    if (control.container) return control.container;
    // kFormPage is -1, so it has to be sorted out before the page number is used as an array
    // index.
    return control.page == kFormPage ? "TSettingForm" : kPageNames[control.page];
}

// Gathers name, parent and Tag from one row: "Border" yields "Border", "GroupBox3" and 25. The
// name must not be null, since a std::string is made from it for the lookup.
ControlPlace FormPlace(const char* name) {
    const FormControl* control = FindFormControl(name);
    // A name missing from the table is a programming error, so it ends in an exception that
    // carries the name rather than in an empty place.
    if (!control) throw std::logic_error(std::string("the form has no control ") + name);
    return ControlPlace{control->name, ParentOf(*control), control->tag};
}

// Climbs from the control through its containers until a row has a help number. Label8 has 0, so
// its frame GroupBox2 answers with 12. An unknown name never enters the loop and gives 0.
int HelpContextOf(const std::string& name) {
    // The climb ends when a row has no container or when the container's name is not found. The
    // frames in the table have no container themselves, so it takes at most two rounds. Two frames
    // naming each other, both with help 0, would make it endless.
    for (const FormControl* control = FindFormControl(name); control;
         control = control->container ? FindFormControl(control->container) : nullptr) {
        // A control's own number comes before its frame's: SplashPosBox answers 71 although
        // GroupBox6 has 0.
        if (control->help) return control->help;
    }
    // The page's own topic is not used as a fallback. Label4 and its frame GroupBox3 both have 0,
    // so the result is 0 and not the page's 20.
    return 0;
}

// Returns references to statics, which stay valid after the call. The vectors hold pointers to the
// string constants above, not copies of the text.
const std::vector<const char*>& ComboItems(const std::string& name) {
    static const std::vector<const char*> splash(kSplashPositions,
                                                 kSplashPositions + kSplashPositionCount);
    static const std::vector<const char*> scale(kScaleItems, kScaleItems + kScaleCount);
    // Gives an unknown name, or a control that is no drop-down, a lasting empty list to refer to,
    // so a caller can loop over the result without a check.
    static const std::vector<const char*> none;
    if (name == "SplashPosBox") return splash;
    // A new drop-down with the scale items has to be named here as well as in the table; otherwise
    // it gets the empty list and opens with nothing in it.
    if (name == "ScaleBox" || name == "PScaleBox" || name == "SScaleBox" || name == "EScaleBox")
        return scale;
    return none;
}

}  // namespace kyrc
