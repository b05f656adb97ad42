; The Windows installer of Dyeloom, built by scripts/windows-package.sh:
;   makensis -DVERSION=1.2.0.19 -DSTAGE=<folder with the four files>
;            -DICON=<dyeloom.ico> -DOUTFILE=<setup.exe> dyeloom.nsi
; It installs for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\Dyeloom, adds a Start-menu entry and an uninstaller
; listed under Settings > Apps. It takes over no file type: Dyeloom is only
; offered in "Open with" for the picture types it reads.
Unicode true
; The programs are 64-bit; so is the installer.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!macro Require NAME
  !ifndef ${NAME}
    !error "${NAME} must be defined (makensis -D${NAME}=...)"
  !endif
!macroend
!insertmacro Require VERSION
!insertmacro Require STAGE
!insertmacro Require ICON
!insertmacro Require OUTFILE

!define APP_NAME "Dyeloom"
!define PUBLISHER "The Dyeloom developers"
!define WEBSITE "https://dyeloom.example.org/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Dyeloom"
; "Open with" lists Dyeloom for these types; none of them is made Dyeloom's.
!define APPLICATION_KEY "Software\Classes\Applications\dyeloom.exe"
!define SHORTCUT "$SMPROGRAMS\Dyeloom.lnk"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Dyeloom"
; An update goes where the last installation went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP_NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\dyeloom.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Dyeloom"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Dyeloom"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\dyeloom.exe"
  File "${STAGE}\dyeloom-cli.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\dyeloom.exe" "" "$INSTDIR\dyeloom.exe" 0 \
    SW_SHOWNORMAL "" "Preview Furcadia portraits under several colour codes at once"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dyeloom.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "${APP_NAME}"
  WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\dyeloom.exe" "%1"'
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".bmp" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".gif" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".png" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".fox" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".fsh" ""
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Only what the installer put there: the folder may have been one the user
  ; chose, with files of their own in it, so it goes only when empty.
  Delete "$INSTDIR\dyeloom.exe"
  Delete "$INSTDIR\dyeloom-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${APPLICATION_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
