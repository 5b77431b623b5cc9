; The per-user installer of quippet: the programs go into the user's own
; programs folder (the client writes its settings and logs beside itself and
; the upgrade utility replaces it there), with a Start-menu shortcut, an entry
; in the user's installed programs, and an uninstaller that keeps the user's
; settings and logs unless asked to remove them.
;
; Built by packaging/package.sh:
;   makensis -DVERSION=7.2.N -DSTAGE=DIR -DOUTFILE=FILE -DPUBLISHER=NAME -DICON=FILE
;            -DCLIENT_TITLE=... -DCLIENT_MI_TITLE=... -DUTILITY_TITLE=...
;            [-DSIGN=COMMAND] quippet.nsi
; SIGN, when given, is run on the finished uninstaller and installer with the
; file's path as its one argument.

; The programs are 64-bit, and so is the installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quippet"

Name "Quippet ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\quippet"
; A second install goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "quippet"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "quippet installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

!ifdef SIGN
    !uninstfinalize '${SIGN} "%1"'
    !finalize '${SIGN} "%1"'
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quippet.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "The programs are removed. Tick the box to remove your settings and chat logs as well."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Replacing or removing the programs while quippet or its upgrade utility runs
; would fail half-way: the user closes them first, or nothing is changed. A
; silent run stops with exit code 2.
!macro DEFINE_CLOSE_RUNNING_QUIPPET un
Function ${un}CloseRunningQuippet
    retry:
    FindWindow $0 "" "${CLIENT_TITLE}"
    ${If} $0 == 0
        FindWindow $0 "" "${CLIENT_MI_TITLE}"
    ${EndIf}
    ${If} $0 == 0
        FindWindow $0 "" "${UTILITY_TITLE}"
    ${EndIf}
    ${If} $0 != 0
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Quippet is running. Please close it (Close_Exit_Save), then click Retry." \
            /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd
!macroend
!insertmacro DEFINE_CLOSE_RUNNING_QUIPPET ""
!insertmacro DEFINE_CLOSE_RUNNING_QUIPPET "un."

Function .onInit
    Call CloseRunningQuippet
FunctionEnd

Section "quippet"
    SectionIn RO
    ; The user may have started quippet while the pages were shown.
    Call CloseRunningQuippet
    SetOutPath "$INSTDIR"
    File "${STAGE}/quippet.exe"
    File "${STAGE}/upgrade_qp.exe"
    File "${STAGE}/upgrade_qp.cfg"
    File "${STAGE}/quippet-server.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Quippet.lnk" "$INSTDIR\quippet.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quippet"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quippet.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "un.Programs"
    SectionIn RO
    Delete "$INSTDIR\quippet.exe"
    Delete "$INSTDIR\upgrade_qp.exe"
    Delete "$INSTDIR\upgrade_qp.cfg"
    Delete "$INSTDIR\quippet-server.exe"
    ; A download the upgrade utility left behind.
    Delete "$INSTDIR\quippet.upg"
    Delete "$SMPROGRAMS\Quippet.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    ; Stays while the user's files are in it.
    RMDir "$INSTDIR"
SectionEnd

Section /o "un.Settings and chat logs" UserFiles
    Delete "$INSTDIR\QuippetC1.cfg"
    Delete "$INSTDIR\QUIPPETLOG.TXT"
    Delete "$INSTDIR\QUIPPETLOG_BAK.TXT"
    Delete "$INSTDIR\SCRATCH.TXT"
    RMDir "$INSTDIR"
SectionEnd

; /PURGE on the uninstaller's command line ticks the box above (also with /S).
Function un.onInit
    Call un.CloseRunningQuippet
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PURGE" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${UserFiles}
    ${EndIf}
FunctionEnd
