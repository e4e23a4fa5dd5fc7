; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer, made by tools/windows/make-installer.sh, which defines VERSION
; (and VERSION4, its four numbers), ICON, FILES (the staged programs, written as install and uninstall lines),
; LICENCE (the program's licence, shown on the first page) and OUTFILE.
;
; It installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Trimagor; with /ALLUSERS (administrators only) into Program
; Files for everyone. /S installs silently, /D=FOLDER into another folder. The
; uninstaller removes the files it installed, its Start-menu entry and its entry in
; "Apps", and nothing else: the settings and the run log stay where the program keeps
; them, beside it or in %APPDATA%\trimagor.
;
; Its pages speak the user's interface language when it is English, French otherwise,
; as the programs do: NSIS takes the first language below for any other.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define APP "Trimagor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Trimagor"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
BrandingText "${APP} ${VERSION}"

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\Trimagor.exe"
; The GPL asks for no acceptance: the page informs, and the usual "Next" button goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenceTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "English"

LangString LicenceTop ${LANG_FRENCH} "Trimagor est un logiciel libre, publié sous la licence GNU GPL, version 3 ou ultérieure."
LangString LicenceTop ${LANG_ENGLISH} "Trimagor is free software, published under the GNU GPL licence, version 3 or later."
LangString LicenceBottom ${LANG_FRENCH} "Cette licence vous permet d'utiliser, d'étudier, de modifier et de redistribuer Trimagor. Les licences des bibliothèques qu'il contient sont installées dans le dossier licences."
LangString LicenceBottom ${LANG_ENGLISH} "This licence lets you use, study, change and share Trimagor. The licences of the libraries it contains are installed in the licences folder."
LangString AllUsersNeedAdmin ${LANG_FRENCH} "L'installation pour tous les utilisateurs demande les droits d'administrateur."
LangString AllUsersNeedAdmin ${LANG_ENGLISH} "Installing for all users needs administrator rights."
LangString ShortcutComment ${LANG_FRENCH} "Trie les photos et vidéos dans des dossiers mensuels"
LangString ShortcutComment ${LANG_ENGLISH} "Sorts photos and videos into month folders"

VIProductVersion "${VERSION4}"
!macro VersionKeys lang description
  VIAddVersionKey /LANG=${lang} "ProductName" "${APP}"
  VIAddVersionKey /LANG=${lang} "FileDescription" "${description}"
  VIAddVersionKey /LANG=${lang} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${lang} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${lang} "LegalCopyright" "© 2026 Trimagor developers, GPL-3.0-or-later"
!macroend
!insertmacro VersionKeys ${LANG_FRENCH} "Installation de ${APP}"
!insertmacro VersionKeys ${LANG_ENGLISH} "${APP} setup"

; Everyone's install when /ALLUSERS is on the command line: only an administrator may
; write Program Files and the machine's entry in "Apps".
!macro ChooseUsers un
Function ${un}ChooseUsers
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      MessageBox MB_ICONSTOP "$(AllUsersNeedAdmin)" /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    SetShellVarContext all
    StrCpy $2 "all"
  ${Else}
    SetShellVarContext current
    StrCpy $2 "current"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro ChooseUsers ""
!insertmacro ChooseUsers "un."

Function .onInit
  ; The user's own folder, read before the mode may make $LOCALAPPDATA everyone's.
  StrCpy $R0 "$LOCALAPPDATA\Programs\${APP}"
  Call ChooseUsers
  ; /D= wins over the folder of the mode.
  ${If} $2 == "all"
  ${AndIf} $INSTDIR == $R0
    StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.ChooseUsers
FunctionEnd

Section
  !define INSTALL
  !include "${FILES}"
  !undef INSTALL
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\Trimagor.exe" "" "$INSTDIR\Trimagor.exe" 0 \
    SW_SHOWNORMAL "" "$(ShortcutComment)"

  ; The entry in "Apps" (and "Programs and Features"), for this user or for all.
  StrCpy $3 ""
  ${If} $2 == "all"
    StrCpy $3 " /ALLUSERS"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Trimagor developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Trimagor.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"$3'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S$3'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $4
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section Uninstall
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: a folder that still holds the user's settings and run log stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
