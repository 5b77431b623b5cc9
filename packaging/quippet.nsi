; The per-user installer of quippet: the programs go into the user's own
; programs folder (the client writes its settings and logs beside itself and
; the upgrade utility replaces it there), with a Start-menu shortcut, an entry
; in the user's installed programs, and the uninstaller (uninstall.nsi) that
; keeps the user's settings and logs unless asked to remove them.
;
; Built by packaging/package.sh, after the uninstaller:
;   makensis -DVERSION=7.2.N -DSTAGE=DIR -DOUTFILE=FILE -DPUBLISHER=NAME -DICON=FILE
;            -DCLIENT_TITLE=... -DCLIENT_MI_TITLE=... -DUTILITY_TITLE=...
;            [-DSIGN=COMMAND] quippet.nsi
; STAGE holds the programs, upgrade_qp.cfg and uninstall.exe. SIGN, when given, is
; run on the finished installer with its path as its one argument; without it the
; installer's name says it is unsigned.

!include "${__FILEDIR__}\quippet_common.nsh"

InstallDir "$LOCALAPPDATA\Programs\quippet"
; A second install goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIAddVersionKey "FileDescription" "quippet installer"

!define MUI_ICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quippet.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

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
    File "${STAGE}/uninstall.exe"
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
