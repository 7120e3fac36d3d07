; The Windows installer of the game and the class server, made by scripts/windows.sh:
;   makensis -DSRC=FOLDER -DFILES=LIST.nsh -DOUT=SETUP.exe -DVERSION=X.Y -DICON=FILE.ico fishery.nsi
; FOLDER is the unpacked zip's folder. The uninstaller removes exactly what was installed: the
; files by name, the two Start-menu entries, the server's firewall rule and the entry in "Apps";
; what the programs write for their users (kept games, settings, the class database, the cards in
; Documents) is the users'.
; A 64-bit installer for 64-bit programs.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Fishery"
!define GAME "Рыбный промысел"
!define SERVER "Общее море (сервер учителя)"

Name "${GAME}"
Icon "${ICON}"
UninstallIcon "${ICON}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Fishery"
InstallDirRegKey HKLM "${KEY}" "InstallLocation"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The files, listed once for both directions by scripts/windows.sh: FILES names a list of
; `!insertmacro ${DO} "NAME"` lines, one for every file of the folder.
!macro Files DO
  !include "${FILES}"
!macroend
!macro Put NAME
  File "/oname=${NAME}" "${SRC}\${NAME}"
!macroend
!macro Drop NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section
  SetShellVarContext all
  SetOutPath "$INSTDIR\data"
  SetOutPath "$INSTDIR"
  !insertmacro Files Put
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${GAME}.lnk" "$INSTDIR\fishery.exe"
  CreateShortcut "$SMPROGRAMS\${SERVER}.lnk" "$INSTDIR\fishery-server.exe"
  ; The pupils reach the server through Windows' firewall on the school's and the home's
  ; networks (not on public ones); without the rule Windows asks at the first start, and a
  ; teacher without an administrator's rights cannot allow it.
  nsExec::Exec 'netsh advfirewall firewall add rule name="${SERVER}" dir=in action=allow program="$INSTDIR\fishery-server.exe" profile=private,domain'
  Pop $0
  WriteRegStr HKLM "${KEY}" "DisplayName" "${GAME}"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "fishery developers"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro Files Drop
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${GAME}.lnk"
  Delete "$SMPROGRAMS\${SERVER}.lnk"
  nsExec::Exec 'netsh advfirewall firewall delete rule name="${SERVER}" program="$INSTDIR\fishery-server.exe"'
  Pop $0
  DeleteRegKey HKLM "${KEY}"
  ; Not recursive: a folder holding anything else stays with it.
  RMDir "$INSTDIR\data"
  RMDir "$INSTDIR"
SectionEnd
