# Checks the export and import tables of a built radphys.dll with objdump -p:
# exactly the names of the interface list (src/interface/interface.txt), the
# 24 plain names and the seven MathFuncs::MyMathFuncs members under the
# Microsoft compiler's names for the DLL's machine (no GNU-mangled names, no
# operator=, nothing else), and imports from system DLLs only.
#   cmake -DDLL=radphys.dll [-DOBJDUMP=x86_64-w64-mingw32-objdump]
#         [-DINTERFACE=interface.txt] -P check_dll_exports.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT OBJDUMP)
  set(OBJDUMP objdump)
endif()
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()

# The expected names come from the interface list: the 32- or 64-bit .def
# names, with the plain exports' @<bytes> dropped (the i686 link exports
# them as bare names).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/RadphysInterfaceList.cmake)
if(NOT INTERFACE)
  set(INTERFACE ${CMAKE_CURRENT_LIST_DIR}/../../src/interface/interface.txt)
endif()
radphys_read_interface(${INTERFACE})
if(out MATCHES "file format pei-i386")
  set(bits 32)
  set(column I686)
elseif(out MATCHES "file format pei-x86-64")
  set(bits 64)
  set(column X86_64)
else()
  message(FATAL_ERROR "${DLL} is not a PE DLL for i386 or x86-64")
endif()
set(expected)
foreach(name IN LISTS RADPHYS_EXPORTS)
  string(REGEX REPLACE "@[0-9]+$" "" exported "${RADPHYS_EXPORT_${name}_${column}}")
  list(APPEND expected "${exported}")
endforeach()
list(SORT expected)

# The name pointer table: "\t[   N] NAME" lines after its heading.
string(REPLACE ";" "\\;" out_escaped "${out}")
string(REPLACE "\n" ";" lines "${out_escaped}")
set(found)
set(imports)
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
    list(APPEND found "${CMAKE_MATCH_1}")
  elseif(in_names)
    set(in_names FALSE)
  endif()
  if(line MATCHES "^\tDLL Name: (.+)$")
    list(APPEND imports "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT found)

if(NOT found STREQUAL expected)
  set(extra ${found})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  if(found)
    list(REMOVE_ITEM missing ${found})
  endif()
  message(FATAL_ERROR "${DLL}: export table differs from the interface\n"
    "  exported but not expected: ${extra}\n  expected but not exported: ${missing}")
endif()

# A Windows host has these; anything else (libstdc++-6.dll, libgcc_s_*.dll,
# libwinpthread-1.dll) would have to ship with the DLL.
set(allowed KERNEL32.dll msvcrt.dll)
foreach(dll IN LISTS imports)
  string(TOUPPER "${dll}" dll_upper)
  set(ok FALSE)
  foreach(a IN LISTS allowed)
    string(TOUPPER "${a}" a_upper)
    if(dll_upper STREQUAL a_upper)
      set(ok TRUE)
    endif()
  endforeach()
  if(NOT ok)
    message(FATAL_ERROR "${DLL} imports from ${dll}; only ${allowed} are allowed")
  endif()
endforeach()
list(LENGTH found count)
message(STATUS "${DLL} (${bits}-bit): exactly the ${count} expected exports; imports only ${imports}")
