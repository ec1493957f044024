# Shared build settings and the helpers every subsystem's CMakeLists uses.

set(HARBEX_SRC_DIR ${PROJECT_SOURCE_DIR}/src)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(HARBEX_WINDOWS)
  # ANSI API (no UNICODE), Windows XP headers and up; everything static so
  # that the engine carries no DLL of its own beside it.
  add_compile_definitions(WINVER=0x0501 _WIN32_WINNT=0x0600 NOMINMAX)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Size: every setup.exe carries the engine and the uninstaller, so a
  # release build optimises for size and drops every function and datum
  # nothing refers to. The files phase's time goes to the file system and
  # to inflating, which zlib's own build does; the installation benchmark's
  # best runs were within 5% (docs/PERFORMANCE.md has the figures and their
  # spread).
  add_compile_options($<$<CONFIG:Release,MinSizeRel>:-Os> -ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
  # The section collection keeps every function of an object that holds
  # one in use: each object's unwind table is a single section that the
  # linker always keeps and that refers to all of them. Link-time
  # optimisation drops what nothing calls before the tables are made, so
  # the release objects also carry the compiler's intermediate code for
  # the programs that setup.exe carries (harbex_optimised_link); every
  # other program, the tests among them, links the machine code beside it,
  # as before.
  add_compile_options("$<$<CONFIG:Release,MinSizeRel>:-flto;-ffat-lto-objects>")
  add_link_options("$<$<CONFIG:Release,MinSizeRel>:-fno-lto>")
  set(HARBEX_ZLIB /usr/i686-w64-mingw32/lib/libz.a)
  add_library(harbex_zlib INTERFACE)
  target_link_libraries(harbex_zlib INTERFACE ${HARBEX_ZLIB})

  # GoogleTest from Debian's sources; no download.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(HARBEX_GTEST_LIBS gtest gmock)
  set(HARBEX_GTEST_MAIN gtest_main)
else()
  find_package(ZLIB REQUIRED)
  add_library(harbex_zlib INTERFACE)
  target_link_libraries(harbex_zlib INTERFACE ZLIB::ZLIB)
  find_package(GTest REQUIRED)
  set(HARBEX_GTEST_LIBS GTest::gtest GTest::gmock)
  set(HARBEX_GTEST_MAIN GTest::gtest_main)
endif()

include(HarbexWindows)

# harbex_library(NAME SOURCES ... [DEPS ...])
function(harbex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${HARBEX_SRC_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# harbex_test(NAME SOURCES ... [DEPS ...] [LABELS ...] [LOCKS ...] [NO_MAIN])
# LOCKS names CTest resource locks (wine_machine, wine_desktop) for tests
# that must not run at the same time as others holding the same lock.
# A GoogleTest program registered with CTest. In the Windows build it runs
# under Wine through the toolchain's emulator and needs the Wine fixture.
function(harbex_test name)
  cmake_parse_arguments(ARG "NO_MAIN" "" "SOURCES;DEPS;LABELS;LOCKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${HARBEX_SRC_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${HARBEX_GTEST_LIBS})
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${HARBEX_GTEST_MAIN})
  endif()
  if(HARBEX_WINDOWS)
    add_test(NAME win32_${name} COMMAND ${name})
    set_tests_properties(win32_${name} PROPERTIES FIXTURES_REQUIRED wine LABELS "wine;${ARG_LABELS}")
    if(ARG_LOCKS)
      set_tests_properties(win32_${name} PROPERTIES RESOURCE_LOCK "${ARG_LOCKS}")
    endif()
  else()
    add_test(NAME ${name} COMMAND ${name})
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endif()
endfunction()
