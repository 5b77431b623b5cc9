; What the installer and the uninstaller share: the name they show (which says so
; when they are not signed), their version record and signing, the installed-programs
; entry, and the refusal to work while quippet or its upgrade utility runs.

!ifdef SIGN
    !define QUIPPET_NAME "Quippet ${VERSION}"
    !finalize '${SIGN} "%1"'
!else
    !define QUIPPET_NAME "Quippet ${VERSION} (unsigned)"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quippet"

; The programs are 64-bit, and so are the installer and the uninstaller.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

Name "${QUIPPET_NAME}"
OutFile "${OUTFILE}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "quippet"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh
!include Sections.nsh

; Replacing or removing the programs while quippet or its upgrade utility runs
; would fail half-way: the user closes them first, or nothing is changed. A
; silent run stops with exit code 2.
Function CloseRunningQuippet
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
