# cmake -DBUILDER=harbex-build -DBIN=win32-bin-dir -DWORK=dir -DLIMIT=bytes
#       [-DREPORT_ONLY=ON] -P SetupSize.cmake
# The smallest setup.exe a publisher can ship: a product of one 1-byte file
# at level 9, with the Windows build's launcher, engine and uninstaller.
# Fails past LIMIT, or only says so with REPORT_ONLY.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/one.txt" "1")
file(WRITE "${WORK}/one.toml"
     "[product]\nname = \"One\"\nrelease_date = 2024-01-02\n"
     "[[components]]\nname = \"One\"\n[[components.folders]]\npath = \"%PROGRAMFILES%\\\\One\"\nfiles = [\"one.txt\"]\n")
execute_process(COMMAND "${BUILDER}" -q --level 9 "${WORK}/one.toml" -o "${WORK}/setup.exe"
                        --launcher "${BIN}/HarbexLauncher.exe" --engine "${BIN}/HarbexSetup.exe"
                        --uninstaller "${BIN}/UnHarbex.exe"
                RESULT_VARIABLE _result ERROR_VARIABLE _error)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "harbex-build failed (${_result}): ${_error}")
endif()
file(SIZE "${WORK}/setup.exe" _size)
file(SIZE "${BIN}/HarbexSetup.exe" _engine)
if(_size GREATER LIMIT)
  math(EXPR _over "${_size} - ${LIMIT}")
  set(_text "the one-file setup.exe is ${_size} bytes (engine ${_engine} before compression), ${_over} past its limit of ${LIMIT}")
  if(REPORT_ONLY)
    message(STATUS "${_text} (reported only)")
  else()
    message(FATAL_ERROR "${_text}")
  endif()
else()
  message(STATUS "the one-file setup.exe is ${_size} bytes of ${LIMIT}")
endif()
