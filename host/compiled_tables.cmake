# Turns the committed host-side tables of data/ into C++ sources at configure
# time. The values are written back exactly as the importer printed them
# (shortest round-trip decimal), so the compiled doubles equal the tables' bit
# for bit; a field that is not a number (a material's name) is written as a
# string.

# radphys_compile_host_table(TABLE FIELDS HEADER RECORD ARRAY COUNT OUT_VAR):
# data/TABLE.txt, FIELDS fields a line, into the array ARRAY of RECORD and its
# length COUNT (namespace radphys::host::data, declared in HEADER); sets
# OUT_VAR to the generated file.
function(radphys_compile_host_table table fields header record array count out_var)
  set(file ${RADPHYS_DATA_DIR}/${table}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "^[^#]")
  set(body "")
  set(rows 0)
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" values "${line}")
    list(LENGTH values n)
    if(NOT n EQUAL fields)
      message(FATAL_ERROR "${file}: expected ${fields} fields in '${line}'")
    endif()
    set(written "")
    foreach(value IN LISTS values)
      if(NOT value MATCHES "^[-+0-9.eE]+$")
        set(value "\"${value}\"")
      endif()
      list(APPEND written "${value}")
    endforeach()
    string(REPLACE ";" ", " written "${written}")
    string(APPEND body "    {${written}},\n")
    math(EXPR rows "${rows} + 1")
  endforeach()
  set(output ${CMAKE_BINARY_DIR}/generated/${table}_table.cpp)
  file(CONFIGURE OUTPUT ${output} CONTENT [=[
// Generated at configure time from data/@table@.txt. Do not edit.
#include "@header@"

namespace radphys::host::data {

const @record@ @array@[] = {
@body@};
const int32_t @count@ = @rows@;

}  // namespace radphys::host::data
]=] @ONLY)
  set(${out_var} ${output} PARENT_SCOPE)
endfunction()

# The GP build-up parameters, the mean decay energies and the ICRP dose
# coefficients.
radphys_compile_host_table(buildup_gp 8 host_data_tables.h GpRecord kGpRecords kGpRecordCount
                           RADPHYS_GP_TABLE_SOURCE)
radphys_compile_host_table(decay_energies 11 decay_energy_table.h DecayEnergyRecord kDecayEnergyRecords
                           kDecayEnergyRecordCount RADPHYS_DECAY_ENERGY_SOURCE)
# The coherent part of NIST's mu/rho and the composition of the standard's
# ordinary concrete (attenuation that goes with the GP build-up factors).
radphys_compile_host_table(attenuation_coherent 3 coherent_free_tables.h CoherentRecord kCoherentRecords
                           kCoherentRecordCount RADPHYS_COHERENT_TABLE_SOURCE)
radphys_compile_host_table(concrete_ans_composition 2 coherent_free_tables.h CompositionRecord
                           kConcreteAnsComposition kConcreteAnsCompositionCount RADPHYS_CONCRETE_ANS_SOURCE)
radphys_compile_host_table(dose_coefficients 3 dose_coefficient_table.h DoseCoefficientRecord
                           kDoseCoefficientRecords kDoseCoefficientRecordCount RADPHYS_DOSE_COEFFICIENT_SOURCE)
