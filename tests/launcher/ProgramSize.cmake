# cmake -DPROGRAM=file -DLIMIT=bytes -P ProgramSize.cmake: fails when the
# program has grown past its limit, saying by how much.
file(SIZE "${PROGRAM}" _size)
if(_size GREATER LIMIT)
  math(EXPR _over "${_size} - ${LIMIT}")
  message(FATAL_ERROR "${PROGRAM} is ${_size} bytes, ${_over} past its limit of ${LIMIT}")
endif()
message(STATUS "${PROGRAM}: ${_size} bytes of ${LIMIT}")
