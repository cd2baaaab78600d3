; ZADAzirodo setup: per user, without administrator rights. Built by scripts/package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.55 -DSTAGE=<staging folder> -DSOURCE=<tree>
;            -DOUTFILE=<setup.exe> zadazirodo.nsi
; Command line: /S silent (start at logon on, program not started), /D=folder.
; Uninstall.exe: /S keeps the settings, /S /PURGE removes them; without /S it shows its pages.

!ifndef VERSION | STAGE | SOURCE | OUTFILE
  !error "define VERSION, STAGE, SOURCE and OUTFILE"
!endif
!searchparse "${VERSION}" "" VERSION_MAJOR "." VERSION_MINOR

Unicode true
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "ZADAzirodo"
!define PUBLISHER "QAV Soft"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define STORE_KEY "Software\QAV Soft\KYRC"
!define OLD_STORE_KEY "Software\QAV Soft\Ulvo Changer"
; What the running program answers to: its mutex and the class of its main form, which ends
; the program on WM_CLOSE as the menu's 終了 does. 0x00100000 is SYNCHRONIZE.
!define KYRC_MUTEX "hKyrc"
!define KYRC_FORM_CLASS "TKyrcMainForm"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIFileVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "© ${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include WinVer.nsh
!include nsDialogs.nsh
!include WinMessages.nsh
!include Sections.nsh

Var StartAtLogon      ; 1: write the Run value
Var StartAtLogonBox
Var KyrcWasRunning    ; 1: a running KYRC was ended and is started again
Var Purge             ; 1: the uninstaller removes the settings too
Var PurgeBox
Var FinishNote        ; the finish page's sentence on the predecessor's settings, or ""
Var Wallpaper         ; the uninstaller: the desktop wallpaper file before anything went

!define MUI_ICON "${SOURCE}/app/res/kyrc.ico"
!define MUI_UNICON "${SOURCE}/app/res/kyrc.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${STAGE}/wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${STAGE}/wizard.bmp"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
!define MUI_CUSTOMFUNCTION_GUIINIT FitButtons
!define MUI_CUSTOMFUNCTION_UNGUIINIT un.FitButtons

!define MUI_WELCOMEPAGE_TITLE "${PRODUCT} ${VERSION} のセットアップ"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} は、指定したフォルダの画像を一定の間隔でデスクトップの壁紙に張り替える、タスクトレイの常駐ソフトです。$\r$\n$\r$\nこのセットアップは、いまお使いのユーザーのために ${PRODUCT} をインストールします。管理者の権限は要りません。$\r$\n$\r$\n${PRODUCT} が動いているときは、いったん終了させ、インストールの後でまた起動します。設定はそのまま引き継がれます。$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME

!define MUI_DIRECTORYPAGE_TEXT_TOP "${PRODUCT} を次のフォルダにインストールします。ほかのフォルダにするときは、[参照] を押して選んでください。$\r$\n$\r$\n既定のフォルダには、管理者の権限がなくても書き込めます。"
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPage OptionsLeave
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "${PRODUCT} のセットアップの完了"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} をインストールしました。$FinishNote$\r$\n$\r$\nタスクトレイのアイコンを右クリックして「設定...」を選ぶと、壁紙フォルダや変更の間隔を指定できます。"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\KYRC.exe"
!define MUI_FINISHPAGE_RUN_TEXT "${PRODUCT}を起動する"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\Readme.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Readme.txt を表示する"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.ConfirmPage un.ConfirmLeave
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "アンインストールの完了"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} をこのコンピューターから削除しました。$\r$\n$\r$\n[完了] を押すと、アンインストーラーを閉じます。"
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Japanese"
; The uninstall button's label in full-width kana: NSIS's own squeezes into half-width ones to
; fit its narrow button, where FitButtons widens the buttons instead.
LangString UninstallNowBtn ${LANG_JAPANESE} "アンインストール(&U)"

; ---- shared by the installer and the uninstaller ----

; EndKyrc: asks a running KYRC to end by WM_CLOSE to its main form (its own clean exit: tray
; icon removed, mutex released) and waits until its process and its mutex are gone. Sets
; $KyrcWasRunning. A program that does not end is reported; the user retries or cancels,
; which aborts (silently: aborts at once).
!macro EndKyrcFunction un
Function ${un}EndKyrc
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    StrCpy $KyrcWasRunning 0
    retry:
    System::Call 'kernel32::GetTickCount() i .r4'
    IntOp $4 $4 + 10000                 ; given up 10 s from now
    StrCpy $3 0                         ; the window already asked
    ${Do}
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${KYRC_MUTEX}") p .r0'
        ${If} $0 = 0
            ${Break}
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        StrCpy $KyrcWasRunning 1
        FindWindow $1 "${KYRC_FORM_CLASS}"
        ${If} $1 <> 0
        ${AndIf} $1 <> $3
            StrCpy $3 $1
            DetailPrint "${PRODUCT} を終了しています..."
            System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2)'
            System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r2'
            System::Call 'user32::PostMessageW(p r1, i ${WM_CLOSE}, p 0, p 0)'
            ${If} $2 <> 0
                System::Call 'kernel32::WaitForSingleObject(p r2, i 10000)'
                System::Call 'kernel32::CloseHandle(p r2)'
            ${EndIf}
            ${Continue}
        ${EndIf}
        System::Call 'kernel32::GetTickCount() i .r5'
        IntOp $5 $5 - $4
        ${If} $5 >= 0
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} を終了できませんでした。$\r$\n$\r$\nタスクトレイのアイコンを右クリックして「終了」を選んでから、[再試行] を押してください。" /SD IDCANCEL IDRETRY retry
            SetErrorLevel 2
            Pop $5
            Pop $4
            Pop $3
            Pop $2
            Pop $1
            Pop $0
            Abort "${PRODUCT} が終了しないため、中止しました。"
        ${EndIf}
        Sleep 100
    ${Loop}
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro EndKyrcFunction ""
!insertmacro EndKyrcFunction "un."

; FitButtons: the wizard's Back, Next and Cancel buttons widened to the widest label any page
; puts on them, measured in the dialog's own font (a Japanese face can be much wider than the
; buttons of the wizard's template). They keep one width, their right edge and their gaps.
!define /math DT_MEASURE_LINE 0x0400 | 0x0020       ; DT_CALCRECT | DT_SINGLELINE
!define /math SWP_PLACE 0x0004 | 0x0010             ; SWP_NOZORDER | SWP_NOACTIVATE
!define /math SWP_MOVE ${SWP_PLACE} | 0x0001        ; and SWP_NOSIZE
; Widens $6 to the width of TEXT in the font of the DC $3 ($5: a RECT to measure in).
!macro FitButtonsMeasure TEXT
    StrCpy $0 "${TEXT}"
    System::Call '*$5(i 0, i 0, i 0, i 0)'
    System::Call 'user32::DrawTextW(p r3, w r0, i -1, p r5, i ${DT_MEASURE_LINE})'
    System::Call '*$5(i .r8, i, i .r9)'
    IntOp $9 $9 - $8
    ${IfThen} $9 > $6 ${|} StrCpy $6 $9 ${|}
!macroend
!macro FitButtonsFunction un
Function ${un}FitButtons
    System::Store "s"
    GetDlgItem $1 $HWNDPARENT 1
    SendMessage $1 ${WM_GETFONT} 0 0 $2
    System::Call 'user32::GetDC(p $HWNDPARENT) p .r3'
    System::Call 'gdi32::SelectObject(p r3, p r2) p .r4'
    System::Call '*(i 0, i 0, i 0, i 0) p .r5'
    StrCpy $6 0
    !insertmacro FitButtonsMeasure "$(^BackBtn)"
    !insertmacro FitButtonsMeasure "$(^NextBtn)"
    !insertmacro FitButtonsMeasure "$(^CancelBtn)"
    !insertmacro FitButtonsMeasure "$(^CloseBtn)"
    !insertmacro FitButtonsMeasure "$(^InstallBtn)"
    !insertmacro FitButtonsMeasure "$(UninstallNowBtn)"
    !insertmacro FitButtonsMeasure "$(MUI_BUTTONTEXT_FINISH)"
    System::Call 'gdi32::SelectObject(p r3, p r4)'
    System::Call 'user32::ReleaseDC(p $HWNDPARENT, p r3)'
    ; Room for the button's edge and focus frame: 12 dialog units.
    System::Call '*$5(i 0, i 0, i 12, i 0)'
    System::Call 'user32::MapDialogRect(p $HWNDPARENT, p r5)'
    System::Call '*$5(i, i, i .r8)'
    IntOp $6 $6 + $8

    ; Cancel keeps its right edge; Next and Back follow it leftwards with their old gaps.
    GetDlgItem $R0 $HWNDPARENT 2
    GetDlgItem $R1 $HWNDPARENT 1
    GetDlgItem $R2 $HWNDPARENT 3
    System::Call 'user32::GetWindowRect(p R0, p r5)'
    System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p r5, i 2)'
    System::Call '*$5(i .R3, i .R4, i .R5, i .R6)'
    System::Call 'user32::GetWindowRect(p R1, p r5)'
    System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p r5, i 2)'
    System::Call '*$5(i .R7, i, i .R8)'
    System::Call 'user32::GetWindowRect(p R2, p r5)'
    System::Call 'user32::MapWindowPoints(p 0, p $HWNDPARENT, p r5, i 2)'
    System::Call '*$5(i .R9, i, i .r1)'
    IntOp $0 $R5 - $R3
    ${If} $6 > $0
        IntOp $2 $R3 - $R8              ; Next to Cancel
        IntOp $3 $R7 - $1               ; Back to Next
        IntOp $4 $R6 - $R4              ; height
        IntOp $7 $R5 - $6
        System::Call 'user32::SetWindowPos(p R0, p 0, i r7, i R4, i r6, i r4, i ${SWP_PLACE})'
        IntOp $7 $7 - $2
        IntOp $7 $7 - $6
        System::Call 'user32::SetWindowPos(p R1, p 0, i r7, i R4, i r6, i r4, i ${SWP_PLACE})'
        IntOp $7 $7 - $3
        IntOp $7 $7 - $6
        System::Call 'user32::SetWindowPos(p R2, p 0, i r7, i R4, i r6, i r4, i ${SWP_PLACE})'
    ${EndIf}
    System::Free $5
    System::Store "l"
FunctionEnd
!macroend
!insertmacro FitButtonsFunction ""
!insertmacro FitButtonsFunction "un."

; The files a setup puts into DIR, and DIR itself once it is empty. Nothing else in it goes.
!macro RemoveProgramFiles DIR
    Delete "${DIR}\KYRC.exe"
    Delete "${DIR}\KyrcReg.exe"
    Delete "${DIR}\KYRC.HLP"
    Delete "${DIR}\Readme.txt"
    Delete "${DIR}\LICENSES\libjpeg-turbo-LICENSE.txt"
    Delete "${DIR}\LICENSES\libjpeg-turbo-README-ijg.txt"
    Delete "${DIR}\LICENSES\zlib-LICENSE.txt"
    Delete "${DIR}\LICENSES\libpng-LICENSE.txt"
    Delete "${DIR}\LICENSES\libwebp-COPYING.txt"
    Delete "${DIR}\LICENSES\libwebp-PATENTS.txt"
    Delete "${DIR}\LICENSES\mingw-w64-runtime.txt"
    Delete "${DIR}\LICENSES\gcc-runtime.txt"
    RMDir "${DIR}\LICENSES"
    Delete "${DIR}\Uninstall.exe"
    RMDir "${DIR}"
!macroend

!macro CommonInit
    ${IfNot} ${AtLeastWin7}
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} には Windows 7 以降が必要です。" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    ; One setup or uninstaller at a time.
    System::Call 'kernel32::CreateMutexW(p 0, i 0, w "ZADAzirodoSetup") p .r0 ?e'
    Pop $0
    ${If} $0 = 183  ; ERROR_ALREADY_EXISTS
        MessageBox MB_OK|MB_ICONEXCLAMATION "${PRODUCT} のセットアップかアンインストーラーが、すでに実行中です。" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    ${If} ${RunningX64}
        SetRegView 64
    ${EndIf}
!macroend

; ---- installer ----

Function OptionsPage
    !insertmacro MUI_HEADER_TEXT "追加のオプション" "${PRODUCT} の起動のしかたを選んでください。"
    nsDialogs::Create 1018
    Pop $0
    ${If} $0 == error
        Abort
    ${EndIf}
    ${NSD_CreateCheckbox} 0 0 100% 12u "Windowsの起動時に${PRODUCT}を実行する"
    Pop $StartAtLogonBox
    ${NSD_SetState} $StartAtLogonBox $StartAtLogon
    ${NSD_CreateLabel} 12u 16u -12u 36u "オンにすると、Windows にサインインしたときに ${PRODUCT} が自動で起動し、タスクトレイにアイコンが表示されます。あとで止めるときは、セットアップをもう一度実行して、この項目をオフにします。"
    Pop $0
    nsDialogs::Show
FunctionEnd

Function OptionsLeave
    ${NSD_GetState} $StartAtLogonBox $StartAtLogon
FunctionEnd

; FolderBytes: adds the size of every file directly in the folder on the stack to $R0.
Function FolderBytes
    Exch $R1
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    FindFirst $R2 $R3 "$R1\*"
    ${DoWhile} $R3 != ""
        ${IfNot} ${FileExists} "$R1\$R3\*.*"
            ClearErrors
            FileOpen $R4 "$R1\$R3" r
            ${IfNot} ${Errors}
                FileSeek $R4 0 END $R5
                FileClose $R4
                IntOp $R0 $R0 + $R5
            ${EndIf}
        ${EndIf}
        FindNext $R2 $R3
    ${Loop}
    FindClose $R2
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
FunctionEnd

; KyrcRegCommand: runs the installed KyrcReg.exe without a window, the command number on the
; stack typed on its standard input (its output goes to a file in the plug-ins folder). $0 is
; its exit status, or -1 when it could not be started or did not end within 30 s.
!if ${NSIS_PTR_SIZE} != 4
    !error "KyrcRegCommand builds the 32-bit STARTUPINFOW"
!endif
Function KyrcRegCommand
    Exch $1
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    Push $7
    InitPluginsDir
    FileOpen $2 "$PLUGINSDIR\kyrcreg-in.txt" w
    FileWrite $2 "$1$\r$\n"
    FileClose $2
    StrCpy $0 -1
    ; GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING; GENERIC_WRITE, CREATE_ALWAYS.
    System::Call 'kernel32::CreateFileW(w "$PLUGINSDIR\kyrcreg-in.txt", i 0x80000000, i 1, p 0, i 3, i 0, p 0) p .r2'
    System::Call 'kernel32::CreateFileW(w "$PLUGINSDIR\kyrcreg-out.txt", i 0x40000000, i 1, p 0, i 2, i 0, p 0) p .r3'
    ${If} $2 <> -1
    ${AndIf} $3 <> -1
        ; Inherited by the child: HANDLE_FLAG_INHERIT.
        System::Call 'kernel32::SetHandleInformation(p r2, i 1, i 1)'
        System::Call 'kernel32::SetHandleInformation(p r3, i 1, i 1)'
        ; STARTUPINFOW with STARTF_USESTDHANDLES; PROCESS_INFORMATION.
        System::Call '*(i 68, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0, i 0x100, &i2 0, &i2 0, i 0, p r2, p r3, p r3) p .r4'
        System::Call '*(p 0, p 0, i 0, i 0) p .r5'
        StrCpy $6 '"$INSTDIR\KyrcReg.exe"'
        ; CREATE_NO_WINDOW: a console program without a console.
        System::Call 'kernel32::CreateProcessW(w "$INSTDIR\KyrcReg.exe", w r6, p 0, p 0, i 1, i 0x08000000, p 0, w "$INSTDIR", p r4, p r5) i .r7'
        ${If} $7 <> 0
            System::Call '*$5(p .r6, p .r7)'
            System::Call 'kernel32::WaitForSingleObject(p r6, i 30000) i .r1'
            ${If} $1 = 0
                System::Call 'kernel32::GetExitCodeProcess(p r6, *i .r0)'
            ${Else}
                System::Call 'kernel32::TerminateProcess(p r6, i 1)'
            ${EndIf}
            System::Call 'kernel32::CloseHandle(p r6)'
            System::Call 'kernel32::CloseHandle(p r7)'
        ${EndIf}
        System::Free $4
        System::Free $5
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
    System::Call 'kernel32::CloseHandle(p r3)'
    Pop $7
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
FunctionEnd

; KeyExists: 1 in $0 when the HKCU key named on the stack opens.
Function KeyExists
    Exch $1
    ClearErrors
    EnumRegKey $0 HKCU $1 0
    ${If} ${Errors}
        StrCpy $0 0
    ${Else}
        StrCpy $0 1
    ${EndIf}
    Pop $1
FunctionEnd

Function FinishShow
    ; A program that was running has been started again already; the readme's box takes the
    ; place of the hidden one.
    ${If} $KyrcWasRunning = 1
        SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
        ShowWindow $mui.FinishPage.Run ${SW_HIDE}
        System::Store "s"
        System::Call '*(i 0, i 0, i 0, i 0) p .r0'
        System::Call 'user32::GetWindowRect(p $mui.FinishPage.Run, p r0)'
        System::Call 'user32::MapWindowPoints(p 0, p $mui.FinishPage, p r0, i 1)'
        System::Call '*$0(i .r1, i .r2)'
        System::Free $0
        System::Call 'user32::SetWindowPos(p $mui.FinishPage.ShowReadme, p 0, i r1, i r2, i 0, i 0, i ${SWP_MOVE})'
        System::Store "l"
    ${EndIf}
FunctionEnd

Section "-prepare"
    Call EndKyrc

    ; Moved to another folder: the old copy goes, so that only one is left.
    ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $0 != $INSTDIR
    ${AndIf} ${FileExists} "$0\KYRC.exe"
        DetailPrint "前のフォルダ $0 から削除しています..."
        !insertmacro RemoveProgramFiles "$0"
    ${EndIf}
SectionEnd

; One of the two goes, chosen by .onInit (so the space needed is that of one).
Section "-x64" SecX64
    SetOutPath "$INSTDIR"
    File "${STAGE}/x64/KYRC.exe"
    File "${STAGE}/x64/KyrcReg.exe"
SectionEnd

Section "-x86" SecX86
    SetOutPath "$INSTDIR"
    File "${STAGE}/x86/KYRC.exe"
    File "${STAGE}/x86/KyrcReg.exe"
SectionEnd

Section "-common"
    SetOutPath "$INSTDIR"
    File "${STAGE}/common/KYRC.HLP"
    File "${STAGE}/common/Readme.txt"
    SetOutPath "$INSTDIR\LICENSES"
    File "${STAGE}/common/LICENSES/libjpeg-turbo-LICENSE.txt"
    File "${STAGE}/common/LICENSES/libjpeg-turbo-README-ijg.txt"
    File "${STAGE}/common/LICENSES/zlib-LICENSE.txt"
    File "${STAGE}/common/LICENSES/libpng-LICENSE.txt"
    File "${STAGE}/common/LICENSES/libwebp-COPYING.txt"
    File "${STAGE}/common/LICENSES/libwebp-PATENTS.txt"
    File "${STAGE}/common/LICENSES/mingw-w64-runtime.txt"
    File "${STAGE}/common/LICENSES/gcc-runtime.txt"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\KYRC.exe" "" \
        "$INSTDIR\KYRC.exe" 0 SW_SHOWNORMAL "" "タスクトレイの壁紙チェンジャー"

    StrCpy $R0 0
    Push "$INSTDIR"
    Call FolderBytes
    Push "$INSTDIR\LICENSES"
    Call FolderBytes
    IntOp $0 $R0 / 1024
    IntFmt $0 "0x%08X" $0
    ClearErrors
    ${If} $StartAtLogon = ${BST_CHECKED}
        WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\KYRC.exe"'
    ${Else}
        DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
        ClearErrors
    ${EndIf}
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\KYRC.exe"
    WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
    ${If} ${Errors}
        MessageBox MB_OK|MB_ICONSTOP "レジストリに書き込めませんでした。" /SD IDOK
        SetErrorLevel 2
        Abort "レジストリに書き込めませんでした。"
    ${EndIf}
SectionEnd

; A first install over the predecessor's settings (its key there, ours not) moves them in as
; KyrcReg's command 1 does, before anything starts the program; an upgrade, with our key
; there, leaves every setting alone.
Section "-settings"
    StrCpy $FinishNote ""
    Push "${OLD_STORE_KEY}"
    Call KeyExists
    StrCpy $1 $0
    Push "${STORE_KEY}"
    Call KeyExists
    ${If} $1 = 1
    ${AndIf} $0 = 0
        DetailPrint "以前のバージョンの設定を引き継いでいます..."
        Push 1
        Call KyrcRegCommand
        StrCpy $2 $0
        Push "${OLD_STORE_KEY}"
        Call KeyExists
        StrCpy $1 $0
        Push "${STORE_KEY}"
        Call KeyExists
        ${If} $2 = 0
        ${AndIf} $1 = 0
        ${AndIf} $0 = 1
            StrCpy $3 "以前のバージョンの設定を引き継ぎました。"
        ${Else}
            StrCpy $3 "以前のバージョンの設定を引き継げませんでした。"
        ${EndIf}
        DetailPrint $3
        StrCpy $FinishNote "$\r$\n$3"
    ${EndIf}
SectionEnd

Section "-restart"
    ${If} $KyrcWasRunning = 1
        DetailPrint "${PRODUCT} を起動しています..."
        Exec '"$INSTDIR\KYRC.exe"'
    ${EndIf}
SectionEnd

Function .onInit
    !insertmacro CommonInit
    ${If} ${RunningX64}
        !insertmacro UnselectSection ${SecX86}
    ${Else}
        !insertmacro UnselectSection ${SecX64}
    ${EndIf}
    StrCpy $StartAtLogon ${BST_CHECKED}
    ; NSIS keeps the folder read back from the registry with a trailing backslash, which the
    ; folder page shows as it is; scripts read $INSTDIR without it, so writing it back drops it.
    StrCpy $INSTDIR $INSTDIR
FunctionEnd

; ---- uninstaller ----

; un.SilentAsked: 1 in $0 when the uninstaller's own parameters hold the word /S, the only
; thing that may make it silent (NSIS itself reads /S anywhere in its command line, the folder
; it appends after "_?=" included).
Function un.SilentAsked
    Push $1
    Push $2
    Push $3
    ${GetParameters} $1
    StrCpy $1 " $1 "
    StrCpy $0 0
    StrCpy $2 0
    ${Do}
        StrCpy $3 $1 4 $2
        ${If} $3 S== " /S "
            StrCpy $0 1
            ${Break}
        ${EndIf}
        IntOp $2 $2 + 1
    ${LoopUntil} $3 == ""
    Pop $3
    Pop $2
    Pop $1
FunctionEnd

Function un.onInit
    !insertmacro CommonInit
    ; Its pages show unless it was asked for silence itself.
    Call un.SilentAsked
    ${If} $0 = 0
        SetSilent normal
    ${EndIf}
    StrCpy $Purge ${BST_UNCHECKED}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PURGE" $1
    ${IfNot} ${Errors}
        StrCpy $Purge ${BST_CHECKED}
    ${EndIf}
FunctionEnd

Function un.ConfirmPage
    !insertmacro MUI_HEADER_TEXT "${PRODUCT} のアンインストール" "${PRODUCT} をこのコンピューターから削除します。"
    nsDialogs::Create 1018
    Pop $0
    ${If} $0 == error
        Abort
    ${EndIf}
    ${NSD_CreateLabel} 0 0 100% 20u "${PRODUCT} を次のフォルダから削除します。${PRODUCT} が動いているときは、先に終了させます。"
    Pop $0
    ${NSD_CreateText} 0 22u 100% 12u "$INSTDIR"
    Pop $0
    SendMessage $0 ${EM_SETREADONLY} 1 0
    ${NSD_CreateCheckbox} 0 46u 100% 12u "設定も削除する"
    Pop $PurgeBox
    ${NSD_SetState} $PurgeBox $Purge
    ${NSD_CreateLabel} 12u 62u -12u 36u "壁紙フォルダやホットキーなどの設定と、${PRODUCT} が作ったファイル (テンポラリフォルダの WALL.BMP など) も削除します。オフのままなら、あとでインストールし直したときに同じ設定で使えます。"
    Pop $0
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:$(UninstallNowBtn)"
    nsDialogs::Show
FunctionEnd

Function un.ConfirmLeave
    ${NSD_GetState} $PurgeBox $Purge
FunctionEnd

; un.SameFolder: 1 in $R3 when the folders $R1 and $R2 are one (by name, or both existing
; with the same short name).
Function un.SameFolder
    StrCpy $R3 0
    ${If} $R1 == $R2
        StrCpy $R3 1
        Return
    ${EndIf}
    ${If} ${FileExists} "$R1\*.*"
    ${AndIf} ${FileExists} "$R2\*.*"
        GetFullPathName /SHORT $R4 "$R1"
        GetFullPathName /SHORT $R5 "$R2"
        ${If} $R4 != ""
        ${AndIf} $R4 == $R5
            StrCpy $R3 1
        ${EndIf}
    ${EndIf}
FunctionEnd

; un.KyrcTempFolder: in $R0 the temporary bitmap folder to remove, or "". It is one of the
; program's default folders (the stored TempFolder, when there is one, must name it), holds
; nothing but WALL.BMP, and that file is not the desktop wallpaper.
Function un.KyrcTempFolder
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    Push $R7
    ReadEnvStr $R6 HOMEDRIVE
    ReadEnvStr $R7 HOMEPATH
    StrCpy $R0 ""
    ReadRegStr $R1 HKCU "${STORE_KEY}\Standard" "TempFolder"
    ${If} $R1 == ""
        ; Never saved: the folder in use is the default itself.
        ${If} $R7 != ""
        ${AndIf} ${FileExists} "$R6$R7\KYRCTEMP\*.*"
            StrCpy $R0 "$R6$R7\KYRCTEMP"
        ${ElseIf} ${FileExists} "$TEMP\KYRCTEMP\*.*"
            StrCpy $R0 "$TEMP\KYRCTEMP"
        ${EndIf}
    ${Else}
        ; "\Users\name\KYRCTEMP" lies on the home drive.
        ${If} $R7 != ""
        ${AndIf} $R1 == "$R7\KYRCTEMP"
            StrCpy $R1 "$R6$R7\KYRCTEMP"
        ${EndIf}
        ${If} $R7 != ""
            StrCpy $R2 "$R6$R7\KYRCTEMP"
            Call un.SameFolder
            ${IfThen} $R3 = 1 ${|} StrCpy $R0 $R2 ${|}
        ${EndIf}
        ${If} $R0 == ""
            StrCpy $R2 "$TEMP\KYRCTEMP"
            Call un.SameFolder
            ${IfThen} $R3 = 1 ${|} StrCpy $R0 $R2 ${|}
        ${EndIf}
    ${EndIf}

    ${If} $R0 != ""
    ${AndIf} ${FileExists} "$R0\*.*"
        ; Nothing in it but the program's own file.
        FindFirst $R1 $R2 "$R0\*"
        ${DoWhile} $R2 != ""
            ${If} $R2 != "."
            ${AndIf} $R2 != ".."
            ${AndIf} $R2 != "WALL.BMP"
                StrCpy $R0 ""
                ${Break}
            ${EndIf}
            FindNext $R1 $R2
        ${Loop}
        FindClose $R1
    ${Else}
        StrCpy $R0 ""
    ${EndIf}
    ${If} $R0 != ""
    ${AndIf} ${FileExists} "$R0\WALL.BMP\*.*"
        StrCpy $R0 ""
    ${EndIf}
    ${If} $R0 != ""
    ${AndIf} ${FileExists} "$R0\WALL.BMP"
        ; The desktop may still show it, or show it at the next start of Windows.
        ReadRegStr $R1 HKCU "Control Panel\Desktop" "Wallpaper"
        ${If} $R1 != ""
            GetFullPathName /SHORT $R4 "$R1"
            GetFullPathName /SHORT $R5 "$R0\WALL.BMP"
            ${If} $R1 == "$R0\WALL.BMP"
            ${OrIf} $R4 == $R5
                StrCpy $R0 ""
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Pop $R7
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
FunctionEnd

; un.PurgeTempFolder: the program's bitmaps in the folder $R0, and the folder once empty.
Function un.PurgeTempFolder
    ${If} $R0 != ""
    ${AndIf} ${FileExists} "$R0\*.*"
        DetailPrint "テンポラリフォルダ $R0 を削除しています..."
        Delete "$R0\WALL.BMP"
        Delete "$R0\WALL.BMP.~tmp"
        RMDir "$R0"
        ${If} ${FileExists} "$R0\*.*"
            DetailPrint "テンポラリフォルダ $R0 には、ほかのファイルがあるため残しました。"
        ${EndIf}
    ${EndIf}
FunctionEnd

; un.PurgeFiles: with the settings, what the program keeps in files: the temporary folders
; (the stored one and the defaults) and its folder under the local application data. Runs
; before the settings go, which name the stored folder.
Function un.PurgeFiles
    Push $R0
    Push $R1
    Push $R2
    Push $R6
    Push $R7
    ReadEnvStr $R6 HOMEDRIVE
    ReadEnvStr $R7 HOMEPATH
    ReadRegStr $R0 HKCU "${STORE_KEY}\Standard" "TempFolder"
    ; "\Users\name\KYRCTEMP" lies on the home drive.
    StrCpy $R1 $R0 1
    StrCpy $R2 $R0 2
    ${If} $R1 == "\"
    ${AndIf} $R2 != "\\"
        StrCpy $R0 "$R6$R0"
    ${EndIf}
    Call un.PurgeTempFolder
    ${If} $R7 != ""
        StrCpy $R0 "$R6$R7\KYRCTEMP"
        Call un.PurgeTempFolder
    ${EndIf}
    StrCpy $R0 "$TEMP\KYRCTEMP"
    Call un.PurgeTempFolder
    StrCpy $R0 "$LOCALAPPDATA\${PRODUCT}\Temp"
    Call un.PurgeTempFolder
    ; The whole folder, unless the program itself was installed into it.
    StrCpy $R0 "$LOCALAPPDATA\${PRODUCT}"
    StrLen $R1 "$R0\"
    StrCpy $R2 "$INSTDIR\" $R1
    ${If} ${FileExists} "$R0\*.*"
    ${AndIf} $R2 != "$R0\"
        DetailPrint "$R0 を削除しています..."
        RMDir /r "$R0"
    ${EndIf}
    Pop $R7
    Pop $R6
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

Section "Uninstall"
    Call un.EndKyrc
    ; The wallpaper file as it is now: if it goes with the program, the desktop lets it go.
    ReadRegStr $Wallpaper HKCU "Control Panel\Desktop" "Wallpaper"
    ${If} $Wallpaper == ""
    ${OrIfNot} ${FileExists} "$Wallpaper"
    ${OrIf} ${FileExists} "$Wallpaper\*.*"
        StrCpy $Wallpaper ""
    ${EndIf}
    ${If} $Purge = ${BST_CHECKED}
        Call un.PurgeFiles
    ${Else}
        Call un.KyrcTempFolder
        ${If} $R0 != ""
            DetailPrint "テンポラリフォルダ $R0 を削除しています..."
            Delete "$R0\WALL.BMP"
            RMDir "$R0"
        ${EndIf}
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    ${If} $Purge = ${BST_CHECKED}
        DetailPrint "設定を削除しています..."
        DeleteRegKey HKCU "${STORE_KEY}"
        DeleteRegKey HKCU "${OLD_STORE_KEY}"
        DeleteRegKey /ifempty HKCU "Software\QAV Soft"
    ${EndIf}
    DeleteRegKey HKCU "${UNINST_KEY}"
    ${If} $Wallpaper != ""
    ${AndIfNot} ${FileExists} "$Wallpaper"
        DetailPrint "デスクトップの壁紙を「なし」にしています..."
        ; SPI_SETDESKWALLPAPER, SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE
        System::Call 'user32::SystemParametersInfoW(i 0x0014, i 0, w "", i 3)'
        WriteRegStr HKCU "Control Panel\Desktop" "Wallpaper" ""
    ${EndIf}
    ; The folder goes last: once it is gone, everything else is done.
    !insertmacro RemoveProgramFiles "$INSTDIR"
SectionEnd
