@echo off
rem Opens an Example Notes document, or the welcome note when none is given.
if "%~1"=="" (start "" notepad "%~dp0..\Data\welcome.exnote") else (start "" notepad "%~1")
