; ZADAzirodo setup: per user, without administrator rights. Built by scripts/package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.55 -DSTAGE=<staging folder> -DSOURCE=<tree>
;            -DOUTFILE=<setup.exe> zadazirodo.nsi
; Command line: /S silent (start at logon on, program not started), /D=folder.
; Uninstall.exe: /S keeps the settings, /S /PURGE removes them.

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

!define MUI_ICON "${SOURCE}/app/res/kyrc.ico"
!define MUI_UNICON "${SOURCE}/app/res/kyrc.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${STAGE}/wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${STAGE}/wizard.bmp"
!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "${PRODUCT} ${VERSION} のセットアップ"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} は、指定したフォルダの画像を一定の間隔でデスクトップの壁紙に張り替える、タスクトレイの常駐ソフトです。$\r$\n$\r$\nこのセットアップは、いまお使いのユーザーのために ${PRODUCT} をインストールします。管理者の権限は要りません。$\r$\n$\r$\n${PRODUCT} が動いているときは、いったん終了させ、インストールの後でまた起動します。設定はそのまま引き継がれます。$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME

!define MUI_DIRECTORYPAGE_TEXT_TOP "${PRODUCT} を次のフォルダにインストールします。ほかのフォルダにするときは、[参照] を押して選んでください。$\r$\n$\r$\n既定のフォルダには、管理者の権限がなくても書き込めます。"
!insertmacro MUI_PAGE_DIRECTORY
Page custom OptionsPage OptionsLeave
!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "${PRODUCT} のセットアップの完了"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} をインストールしました。$\r$\n$\r$\nタスクトレイのアイコンを右クリックして「設定...」を選ぶと、壁紙フォルダや変更の間隔を指定できます。"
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

Function FinishShow
    ; A program that was running has been started again already.
    ${If} $KyrcWasRunning = 1
        SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
        ShowWindow $mui.FinishPage.Run ${SW_HIDE}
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

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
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
FunctionEnd

; ---- uninstaller ----

Function un.onInit
    !insertmacro CommonInit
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
    ${NSD_CreateLabel} 12u 62u -12u 36u "壁紙フォルダやホットキーなど、${PRODUCT} の設定も削除します。オフのままなら、あとでインストールし直したときに同じ設定で使えます。"
    Pop $0
    GetDlgItem $0 $HWNDPARENT 1
    SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^UninstallBtn)"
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

Section "Uninstall"
    Call un.EndKyrc
    Call un.KyrcTempFolder
    ${If} $R0 != ""
        DetailPrint "テンポラリフォルダ $R0 を削除しています..."
        Delete "$R0\WALL.BMP"
        RMDir "$R0"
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
    ; The folder goes last: once it is gone, everything else is done.
    !insertmacro RemoveProgramFiles "$INSTDIR"
SectionEnd
