; The comparison installer of the installation benchmark: the same tree as
; the Harbex package, zlib (one stream per file, as Harbex stores them),
; otherwise NSIS's defaults, including its CRC check of the whole installer
; at start-up. Run with /S /D=TARGET.
;
;   makensis -V2 -DSOURCE=DIR -DOUTFILE=FILE compare.nsi
!ifndef SOURCE | OUTFILE
  !error "define SOURCE (the tree to install) and OUTFILE (the installer to write)"
!endif

SetCompressor zlib
Unicode true
Name "Install Benchmark"
OutFile "${OUTFILE}"
InstallDir "C:\bench\nsis"
RequestExecutionLevel user
ShowInstDetails nevershow

Section "Files"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}/*"
  ; Like Harbex, leave an uninstaller and an entry in the uninstall list.
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\InstallBenchmark" "DisplayName" "Install Benchmark"
  WriteRegStr HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\InstallBenchmark" "UninstallString" "$INSTDIR\Uninstall.exe"
SectionEnd

Section "Uninstall"
  DeleteRegKey HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\InstallBenchmark"
  RMDir /r "$INSTDIR"
SectionEnd
