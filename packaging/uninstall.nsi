; quippet's uninstaller, a program of its own beside the programs it removes: the
; programs, the Start-menu shortcut and the installed-programs entry go, the user's
; settings and chat logs only when asked. It does the work itself and ends when it is
; done, so that its exit code tells a script what happened: 0 removed, 1 cancelled,
; 2 refused because quippet or its upgrade utility runs. (An uninstaller made by NSIS
; hands the work to a copy of itself and ends at once, with exit code 0.)
;
; A running program's file cannot be deleted: at its end the uninstaller starts a copy
; of itself in the temporary folder with /CLEANUP=FOLDER, which removes the
; uninstaller's file from FOLDER once it has ended, and FOLDER when that leaves it empty.
;
; Built by packaging/package.sh before the installer, which carries it:
;   makensis -DVERSION=7.2.N -DOUTFILE=FILE -DPUBLISHER=NAME -DICON=FILE
;            -DCLIENT_TITLE=... -DCLIENT_MI_TITLE=... -DUTILITY_TITLE=...
;            [-DSIGN=COMMAND] uninstall.nsi

!include "${__FILEDIR__}\quippet_common.nsh"

Caption "${QUIPPET_NAME} Uninstall"
VIAddVersionKey "FileDescription" "quippet uninstaller"
InstallButtonText "&Uninstall"
CompletedText "Removed"
SpaceTexts none

!define MUI_ICON "${ICON}"
!define MUI_PAGE_HEADER_TEXT "Uninstall Quippet"
!define MUI_PAGE_HEADER_SUBTEXT "Remove Quippet from this computer."
!define MUI_COMPONENTSPAGE_TEXT_TOP "The programs are removed. Tick the box to remove your settings and chat logs as well."
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Remove:"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_HEADER_TEXT "Uninstalling"
!define MUI_PAGE_HEADER_SUBTEXT "Please wait while Quippet is removed."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Uninstallation Complete"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Quippet was removed."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Uninstallation Aborted"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Quippet was not removed completely."
!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

!define CLEANUP_COPY "$TEMP\quippet-uninstall\uninstall.exe"

Section "Programs"
    SectionIn RO
    Delete "$INSTDIR\quippet.exe"
    Delete "$INSTDIR\upgrade_qp.exe"
    Delete "$INSTDIR\upgrade_qp.cfg"
    Delete "$INSTDIR\quippet-server.exe"
    ; A download the upgrade utility left behind.
    Delete "$INSTDIR\quippet.upg"
    Delete "$SMPROGRAMS\Quippet.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "Settings and chat logs" UserFiles
    Delete "$INSTDIR\QuippetC1.cfg"
    Delete "$INSTDIR\QUIPPETLOG.TXT"
    Delete "$INSTDIR\QUIPPETLOG_BAK.TXT"
    ; What a dump of the log cut off half-way recorded of the backup.
    Delete "$INSTDIR\QUIPPETLOG_BAK.LEN"
    Delete "$INSTDIR\SCRATCH.TXT"
    ; The keys of the chat servers the user trusted.
    Delete "$INSTDIR\quippet_pins.txt"
SectionEnd

; The copy in the temporary folder, for the folder in $1: the uninstaller's file goes
; once its program has ended (within ten seconds), then the folder if nothing is left.
Function RemoveUninstaller
    StrCpy $2 0
    ${Do}
        Delete "$1\uninstall.exe"
        ${IfNot} ${FileExists} "$1\uninstall.exe"
            ${ExitDo}
        ${EndIf}
        Sleep 100
        IntOp $2 $2 + 1
    ${LoopWhile} $2 < 100
    RMDir "$1"
FunctionEnd

; /PURGE ticks the box above (also with /S).
Function .onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/CLEANUP=" $1
    ${IfNot} ${Errors}
        Call RemoveUninstaller
        Quit
    ${EndIf}
    StrCpy $INSTDIR $EXEDIR
    Call CloseRunningQuippet
    ClearErrors
    ${GetOptions} $R0 "/PURGE" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${UserFiles}
    ${EndIf}
FunctionEnd

Function .onInstSuccess
    ; Exec starts the copy in the output folder, which must not be the folder it removes.
    SetOutPath "$TEMP\quippet-uninstall"
    CopyFiles /SILENT "$EXEPATH" "${CLEANUP_COPY}"
    Exec '"${CLEANUP_COPY}" /CLEANUP=$INSTDIR'
FunctionEnd
