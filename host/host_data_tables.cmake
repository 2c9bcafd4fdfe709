# Turns the committed host-side table data/buildup_gp.txt into a C++ source
# at configure time. The
# values are written back exactly as the importer printed them (shortest
# round-trip decimal), so the compiled doubles equal the tables' bit for bit.
# Sets RADPHYS_HOST_TABLE_SOURCE to the generated file.

set(_gp_file ${RADPHYS_DATA_DIR}/buildup_gp.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_gp_file})

file(STRINGS ${_gp_file} _gp_lines REGEX "^[^#]")
set(_gp_body "")
set(_gp_count 0)
foreach(_line IN LISTS _gp_lines)
  string(REPLACE " " ";" _f "${_line}")
  list(LENGTH _f _n)
  if(NOT _n EQUAL 8)
    message(FATAL_ERROR "${_gp_file}: expected 8 fields in '${_line}'")
  endif()
  list(GET _f 0 _row)
  list(GET _f 1 _e)
  list(GET _f 2 _b)
  list(GET _f 3 _c)
  list(GET _f 4 _a)
  list(GET _f 5 _x)
  list(GET _f 6 _d)
  list(GET _f 7 _name)
  string(APPEND _gp_body "    {${_row}, ${_e}, ${_b}, ${_c}, ${_a}, ${_x}, ${_d}, \"${_name}\"},\n")
  math(EXPR _gp_count "${_gp_count} + 1")
endforeach()

set(RADPHYS_HOST_TABLE_SOURCE ${CMAKE_BINARY_DIR}/generated/host_data_tables.cpp)
file(CONFIGURE OUTPUT ${RADPHYS_HOST_TABLE_SOURCE} CONTENT [=[
// Generated at configure time from data/buildup_gp.txt. Do not edit.
#include "host_data_tables.h"

namespace radphys::host::data {

const GpRecord kGpRecords[] = {
@_gp_body@};
const int32_t kGpRecordCount = @_gp_count@;

}  // namespace radphys::host::data
]=] @ONLY)
