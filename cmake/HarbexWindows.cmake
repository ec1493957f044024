# Windows programs: resources (manifest, icon, version information), the
# link flags that turn on the system's exploit mitigations, and delayed
# loading of the imported libraries that are not among the system's known
# libraries.
#
# harbex_windows_program(TARGET [MANIFEST file] [ICON file] [DESCRIPTION text]
#                        [BITMAPS NAME=file ...])
#
# The loader resolves a program's imports before main runs, searching the
# program's own folder first for every library that is not a known library
# of the system. The engine runs from a temporary folder, so those imports
# are taken as delayed imports instead: they are loaded on first use, by
# full path from the system folder (HardenProcess in
# src/platform/win32/Hardening.cpp). tests/hardening checks the result.
if(NOT HARBEX_WINDOWS)
  function(harbex_windows_program)
  endfunction()
  function(harbex_optimised_link)
  endfunction()
  return()
endif()

set(HARBEX_RES_DIR ${PROJECT_SOURCE_DIR}/res)

# Libraries imported with delayed loading: one .def file each in res/delayload.
set(HARBEX_DELAY_LOADED version msimg32)

find_program(HARBEX_DLLTOOL NAMES ${TOOLCHAIN_PREFIX}-dlltool i686-w64-mingw32-dlltool dlltool REQUIRED)
set(HARBEX_DELAYLIB_DIR ${CMAKE_BINARY_DIR}/delayload)
file(MAKE_DIRECTORY ${HARBEX_DELAYLIB_DIR})
set(HARBEX_DELAY_LIBS "")
foreach(_lib ${HARBEX_DELAY_LOADED})
  set(_def ${HARBEX_RES_DIR}/delayload/${_lib}.def)
  set(_out ${HARBEX_DELAYLIB_DIR}/lib${_lib}_delayed.a)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_def})
  if(NOT EXISTS ${_out} OR ${_def} IS_NEWER_THAN ${_out})
    execute_process(COMMAND ${HARBEX_DLLTOOL} --input-def ${_def} --dllname ${_lib}.dll --kill-at
                            --output-delaylib ${_out}
                    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "dlltool failed for ${_def}: ${_err}")
    endif()
  endif()
  list(APPEND HARBEX_DELAY_LIBS ${_out})
endforeach()

function(harbex_windows_program target)
  cmake_parse_arguments(ARG "" "MANIFEST;ICON;DESCRIPTION" "BITMAPS" ${ARGN})
  get_target_property(_name ${target} OUTPUT_NAME)
  if(NOT _name)
    set(_name ${target})
  endif()

  set(HARBEX_RC_NAME ${_name})
  set(HARBEX_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  string(REPLACE "." "," HARBEX_RC_VERSION_COMMAS ${HARBEX_RC_VERSION})
  if(ARG_DESCRIPTION)
    set(HARBEX_RC_DESCRIPTION ${ARG_DESCRIPTION})
  else()
    set(HARBEX_RC_DESCRIPTION ${_name})
  endif()
  set(HARBEX_RC_MANIFEST "")
  set(HARBEX_RC_ICON "")
  if(ARG_MANIFEST)
    get_filename_component(_manifest ${ARG_MANIFEST} ABSOLUTE)
    # 1 = CREATEPROCESS_MANIFEST_RESOURCE_ID, 24 = RT_MANIFEST.
    set(HARBEX_RC_MANIFEST "1 24 \"${_manifest}\"")
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS ${_manifest})
  endif()
  if(ARG_ICON)
    get_filename_component(_icon ${ARG_ICON} ABSOLUTE)
    set(HARBEX_RC_ICON "1 ICON \"${_icon}\"")
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS ${_icon})
  endif()
  set(HARBEX_RC_BITMAPS "")
  foreach(_bitmap ${ARG_BITMAPS})
    string(REGEX MATCH "^([A-Za-z0-9_]+)=(.+)$" _ok ${_bitmap})
    if(NOT _ok)
      message(FATAL_ERROR "harbex_windows_program: BITMAPS wants NAME=file, not ${_bitmap}")
    endif()
    get_filename_component(_file ${CMAKE_MATCH_2} ABSOLUTE)
    string(APPEND HARBEX_RC_BITMAPS "${CMAKE_MATCH_1} BITMAP \"${_file}\"\n")
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS ${_file})
  endforeach()
  configure_file(${HARBEX_RES_DIR}/Program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)

  # Address space layout randomisation (with the relocations it needs), DEP
  # and, for GUI programs, no compatibility shims for terminal servers. PE
  # files have no executable stack to turn off: DEP covers the stack too.
  target_link_options(${target} PRIVATE -Wl,--dynamicbase -Wl,--nxcompat)
  # A release program carries no symbols: the static C++ runtime's debug
  # sections would double the size of every setup and uninstaller shipped.
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  get_target_property(_gui ${target} WIN32_EXECUTABLE)
  if(_gui)
    target_link_options(${target} PRIVATE -Wl,--tsaware)
  endif()

  # Ahead of the system import libraries on the link line, so that these
  # libraries' functions resolve to the delayed imports.
  target_link_libraries(${target} PRIVATE ${HARBEX_DELAY_LIBS})
  # The hook that loads them from the system folder lives beside
  # HardenProcess; pull it in even where main does not call HardenProcess.
  target_link_options(${target} PRIVATE -Wl,-u,___pfnDliNotifyHook2)
endfunction()

# harbex_optimised_link(TARGET): a program that every setup.exe carries.
# Its own terminate handler (src/platform/win32/program) keeps the C++
# library's demangler out.
# A release build links it with link-time optimisation, as one partition:
# GCC 12's MinGW compiler fails inside its partitioning
# (binds_to_current_def_p) on these sources. The linker's map of the
# program goes beside its build files (what each library brought in, and
# why), named by the target's HARBEX_LINK_MAP property for the checks that
# read it.
function(harbex_optimised_link target)
  target_sources(${target} PRIVATE ${HARBEX_SRC_DIR}/platform/win32/program/TerminateHandler.cpp)
  target_link_options(${target} PRIVATE "$<$<CONFIG:Release,MinSizeRel>:-flto;-flto-partition=none;-Os>")
  set(_map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  target_link_options(${target} PRIVATE -Wl,-Map=${_map})
  set_target_properties(${target} PROPERTIES HARBEX_LINK_MAP ${_map})
endfunction()
