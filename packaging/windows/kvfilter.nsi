; The Windows setup of kv Filter, made by makensis on Linux (cmake/KVWindowsPackage.cmake).
; For all users, where hosts and the VST 3 conventions look:
;   the bundle        %CommonProgramFiles%\VST3\kvFilter.vst3
;   factory presets   %PROGRAMDATA%\VST3 Presets\KORVEL Soft\kv Filter
;   uninstaller       %ProgramFiles%\KORVEL Soft\kv Filter (with the licence; kept out of the
;                     VST 3 folder, which hosts scan)
; and an entry in "Apps & features". /S installs (and the uninstaller removes) silently.
; A setup that cannot finish says why before it writes anything: in a message box, and when
; silent on the console it was started from; it then ends with exit code 2.
;
; Defined on the command line: KV_VERSION (a.b.c.d), KV_BUNDLE (the built kvFilter.vst3),
; KV_LICENSE, KV_FILES (generated: the presets and the installed size), KV_OUTFILE.

Unicode true
; Windows x64 only; a 64-bit setup also finds the 64-bit folders and registry by itself.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh
!include "${KV_FILES}"

!define KV_PUBLISHER "KORVEL Soft"
!define KV_PRODUCT "kv Filter"
!define KV_URL "https://www.korvel-soft.com"
!define KV_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KORVEL Soft kv Filter"
!define KV_VST3_DIR "$COMMONFILES64\VST3"
!define KV_BUNDLE_DIR "${KV_VST3_DIR}\kvFilter.vst3"
!define KV_PRESETS_BASE "$APPDATA\VST3 Presets"
!define KV_PRESET_DIR "${KV_PRESETS_BASE}\${KV_PUBLISHER}\${KV_PRODUCT}"
!define KV_UNINSTALLER "uninstall.exe"
; Exit code of a setup that stops before writing anything (NSIS's own "aborted by the script").
!define KV_EXIT_REFUSED 2

Name "${KV_PRODUCT} ${KV_VERSION}"
OutFile "${KV_OUTFILE}"
InstallDir "$PROGRAMFILES64\${KV_PUBLISHER}\${KV_PRODUCT}"
BrandingText "${KV_PUBLISHER}"

VIProductVersion "${KV_VERSION}"
VIFileVersion "${KV_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${KV_PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${KV_PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${KV_PRODUCT} ${KV_VERSION} setup (VST 3 plug-in, x64)"
VIAddVersionKey /LANG=1033 "FileVersion" "${KV_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${KV_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "2026 ${KV_PUBLISHER}; GNU GPL version 3 or later"

!define MUI_ABORTWARNING
; The GPL asks for no acceptance to run the program: the page informs, Next goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "${KV_PRODUCT} is free software under the GNU General Public License:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use ${KV_PRODUCT} without accepting anything; the licence says what you may do when you copy, change or pass it on. Click Next to install."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${KV_LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Tells why the setup stops, and stops it: `message` in a box (skipped when silent) and on the
; console the setup was started from, if any.
!macro KV_REFUSE message
    Push "${message}"
    Call ${__KV_PREFIX}kvReport
    SetErrorLevel ${KV_EXIT_REFUSED}
    Quit
!macroend

!macro KV_REPORT_FUNCTION prefix
Function ${prefix}kvReport
    Exch $0
    Push $1
    System::Call 'kernel32::AttachConsole(i -1)'
    System::Call 'kernel32::GetStdHandle(i -12) p.r1'
    FileWrite $1 "${KV_PRODUCT} setup: $0$\r$\n"
    MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
    Pop $1
    Pop $0
FunctionEnd
!macroend

; Installing for all users writes under Program Files, ProgramData and HKLM.
!macro KV_REQUIRE_ADMIN
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        !insertmacro KV_REFUSE "Installing ${KV_PRODUCT} for all users needs administrator rights: run the setup as an administrator."
    ${EndIf}
!macroend

; Refuses before anything is written when `folder` cannot take our files: a file stands where
; the folder (or one above it) should be, or the nearest existing folder refuses a new file.
!macro KV_REQUIRE_WRITABLE folder
    Push "${folder}"
    Call kvWritableFolder
    Pop $0
    ${If} $0 != ""
        !insertmacro KV_REFUSE "Cannot install into $\"${folder}$\": $0"
    ${EndIf}
!macroend

!define __KV_PREFIX ""
!insertmacro KV_REPORT_FUNCTION ""

; Answers "" when the folder on the stack can be made and written, else the reason.
Function kvWritableFolder
    Exch $0
    Push $1
    Push $2
    StrCpy $1 $0
    ${DoWhile} $1 != ""
        ${If} ${FileExists} "$1\*.*"
            ${Break}
        ${ElseIf} ${FileExists} "$1"
            ${If} $1 == $0
                StrCpy $0 "there is a file of that name, not a folder."
            ${Else}
                StrCpy $0 "$\"$1$\" is a file, not a folder."
            ${EndIf}
            Goto done
        ${EndIf}
        ${GetParent} $1 $1
    ${Loop}
    ClearErrors
    FileOpen $2 "$1\kv-filter-setup.probe" w
    ${If} ${Errors}
        StrCpy $0 "the folder $\"$1$\" is not writable."
        Goto done
    ${EndIf}
    FileClose $2
    Delete "$1\kv-filter-setup.probe"
    StrCpy $0 ""
done:
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Function .onInit
    SetShellVarContext all
    SetRegView 64
    !insertmacro KV_REQUIRE_ADMIN
    !insertmacro KV_REQUIRE_WRITABLE "${KV_BUNDLE_DIR}"
    !insertmacro KV_REQUIRE_WRITABLE "${KV_PRESET_DIR}"
    !insertmacro KV_REQUIRE_WRITABLE "$INSTDIR"
FunctionEnd

Section "kv Filter"
    ; An earlier install goes first, through its own uninstaller (it knows what it put where);
    ; whatever is left of an older bundle after that goes too, so that hosts find one bundle.
    ReadRegStr $0 HKLM "${KV_UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\${KV_UNINSTALLER}"
        DetailPrint "Removing the installed version first"
        ExecWait '"$0\${KV_UNINSTALLER}" /S _?=$0'
        Delete "$0\${KV_UNINSTALLER}"
    ${EndIf}
    RMDir /r "${KV_BUNDLE_DIR}"

    SetOutPath "${KV_BUNDLE_DIR}"
    File /r "${KV_BUNDLE}/*"
    SetOutPath "${KV_PRESET_DIR}"
    !insertmacro KV_INSTALL_PRESETS
    SetOutPath "$INSTDIR"
    File "/oname=LICENSE.txt" "${KV_LICENSE}"
    WriteUninstaller "$INSTDIR\${KV_UNINSTALLER}"

    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "DisplayName" "${KV_PRODUCT}"
    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "DisplayVersion" "${KV_VERSION}"
    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "Publisher" "${KV_PUBLISHER}"
    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "URLInfoAbout" "${KV_URL}"
    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${KV_UNINSTALLER},0"
    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${KV_UNINSTALLER}"'
    WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${KV_UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${KV_UNINSTALL_KEY}" "EstimatedSize" ${KV_INSTALLED_KIB}
    WriteRegDWORD HKLM "${KV_UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${KV_UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!undef __KV_PREFIX
!define __KV_PREFIX "un."
!insertmacro KV_REPORT_FUNCTION "un."

Function un.onInit
    SetShellVarContext all
    SetRegView 64
    !insertmacro KV_REQUIRE_ADMIN
FunctionEnd

; Exactly what the setup put there: the bundle folder (ours alone), our factory presets by name,
; the licence, the uninstaller and the registry entry; the shared VST 3 folders and anything a
; user added to them stay.
Section "Uninstall"
    RMDir /r "${KV_BUNDLE_DIR}"
    !insertmacro KV_REMOVE_PRESETS
    RMDir "${KV_PRESET_DIR}"
    RMDir "${KV_PRESETS_BASE}\${KV_PUBLISHER}"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\${KV_UNINSTALLER}"
    RMDir "$INSTDIR"
    ${GetParent} "$INSTDIR" $0
    RMDir "$0"
    DeleteRegKey HKLM "${KV_UNINSTALL_KEY}"
SectionEnd
