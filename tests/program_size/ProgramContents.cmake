# cmake -DMAP=file -P ProgramContents.cmake: fails when the program of a
# GNU ld link map keeps what the programs that setup.exe carries must do
# without, naming what was kept and the objects whose references brought
# it in:
#   - the C++ library's streams and locales (about 780 KB of each program);
#   - the C++ library's demangler, which its default terminate handler uses
#     (the programs link their own handler instead);
#   - the C library's printf formatter, with its floating-point conversions;
#   - std::wstring, whose library object is kept whole (WideText instead).
set(_groups streams demangler printf wide_strings)
set(_streams
    "std::locale"
    "std::ios_base"
    "std::basic_ios<"
    "std::(__cxx11::)?w?(basic_)?(i|o|io)?(f|string)?stream(buf)?[<:& ]"
    "std::(__cxx11::)?w?(basic_)?(file|string)buf[<:& ]"
    "std::w?c(out|err|in|log)[^a-z_]"
    "_ZNSt6locale|_ZNSt8ios_base|_ZNSo|_ZNSi|_ZNSt15basic_streambuf|_ZSt4c(out|err|log)|_ZSt3cin")
set(_demangler "__cxa_demangle")
set(_printf "__mingw_pformat|__mingw_v?sn?printf")
set(_wide_strings "std::__cxx11::basic_string<wchar_t|std::wstring")

if(NOT EXISTS "${MAP}")
  message(FATAL_ERROR "No link map at ${MAP}: the program's link writes it")
endif()
file(READ "${MAP}" _map)
string(FIND "${_map}" "Linker script and memory map" _kept_at)
if(_kept_at LESS 0)
  message(FATAL_ERROR "${MAP} is not a GNU ld link map")
endif()
# The map's first part lists every archive member the link took in and the
# reference it was taken for; the memory map after it holds what was kept
# once unreferenced sections were dropped.
string(SUBSTRING "${_map}" 0 ${_kept_at} _members)
string(SUBSTRING "${_map}" ${_kept_at} -1 _kept)
# The C++ library's strings are always there: without them the map would
# list no symbols at all and the checks below would pass on nothing.
if(NOT _kept MATCHES "std::__cxx11::basic_string|_ZNSt7__cxx1112basic_string")
  message(FATAL_ERROR "${MAP} lists no C++ library symbols: the check cannot see anything")
endif()

set(_faults "")
foreach(_group ${_groups})
  set(_found "")
  set(_from "")
  foreach(_pattern ${_${_group}})
    string(REGEX MATCHALL "\n[ ]+0x[0-9a-f]+[ ]+[^\n]*(${_pattern})[^\n]*" _symbols "${_kept}")
    list(APPEND _found ${_symbols})
    # The references that brought the library's members in: the place to
    # cut is the first of the project's own objects among them.
    string(REGEX MATCHALL "\n[ ]+[^ \n]*\\.o(bj)?\\)? \\([^\n]*(${_pattern})[^\n]*" _objects "${_members}")
    list(APPEND _from ${_objects})
  endforeach()
  if(_found)
    list(REMOVE_DUPLICATES _found)
    list(LENGTH _found _count)
    list(SUBLIST _found 0 10 _shown)
    string(REGEX REPLACE "\n[ ]+0x[0-9a-f]+[ ]+" "\n  " _shown "${_shown}")
    string(REPLACE ";" "" _shown "${_shown}")
    list(REMOVE_DUPLICATES _from)
    string(REGEX REPLACE "\n[ ]+" "\n  " _from "${_from}")
    string(REPLACE ";" "" _from "${_from}")
    string(APPEND _faults "\n${_group}: ${_count} symbols kept, such as${_shown}\nreferred to by${_from}\n")
  endif()
endforeach()
if(_faults)
  message(FATAL_ERROR "${MAP}: the program keeps what it must do without:\n${_faults}")
endif()
string(REPLACE ";" ", " _groups "${_groups}")
message(STATUS "${MAP}: none of ${_groups}")
