# Turns the committed host-side table data/decay_energies.txt (mean energies
# released per decay, for decay heat) into a C++ source at configure time.
# The values are written back exactly as the importer printed them (shortest
# round-trip decimal), so the compiled doubles equal the table's bit for bit.
# Sets RADPHYS_DECAY_ENERGY_SOURCE to the generated file.

set(_de_file ${RADPHYS_DATA_DIR}/decay_energies.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_de_file})

file(STRINGS ${_de_file} _de_lines REGEX "^[^#]")
set(_de_body "")
set(_de_count 0)
foreach(_line IN LISTS _de_lines)
  string(REPLACE " " ";" _f "${_line}")
  list(LENGTH _f _n)
  if(NOT _n EQUAL 11)
    message(FATAL_ERROR "${_de_file}: expected 11 fields in '${_line}'")
  endif()
  string(REPLACE ";" ", " _fields "${_f}")
  string(APPEND _de_body "    {${_fields}},\n")
  math(EXPR _de_count "${_de_count} + 1")
endforeach()

set(RADPHYS_DECAY_ENERGY_SOURCE ${CMAKE_BINARY_DIR}/generated/decay_energy_table.cpp)
file(CONFIGURE OUTPUT ${RADPHYS_DECAY_ENERGY_SOURCE} CONTENT [=[
// Generated at configure time from data/decay_energies.txt. Do not edit.
#include "decay_energy_table.h"

namespace radphys::host::data {

const DecayEnergyRecord kDecayEnergyRecords[] = {
@_de_body@};
const int32_t kDecayEnergyRecordCount = @_de_count@;

}  // namespace radphys::host::data
]=] @ONLY)
