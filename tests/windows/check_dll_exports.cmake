# Checks the export and import tables of a built radphys.dll with objdump -p:
# exactly the 24 plain names and the seven MathFuncs::MyMathFuncs members
# under the Microsoft compiler's names for the DLL's machine (no GNU-mangled
# names, no operator=, nothing else), and imports from system DLLs only.
#   cmake -DDLL=radphys.dll [-DOBJDUMP=x86_64-w64-mingw32-objdump] -P check_dll_exports.cmake
if(NOT OBJDUMP)
  set(OBJDUMP objdump)
endif()
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()

set(plain
  DECAY GETABSORB GETATTEN GETBEQ GETBUILDUP GETDOSE GETELEM_ATTEN
  GETELEM_ATTEN_ENG GETENERGYMIN GETEXPOSURE GETGAMMA GETMASS GETMAT_ATTEN
  GETMCNPWT GETPHOTONS GETSV GETTOXIC GETVERSION GETXRAYS HALFLIFE
  LOAD_BUILDUPT LOAD_SHIELD RESETMEM SETENERGYMIN)
# The Microsoft names of public static members of MathFuncs::MyMathFuncs:
# S (static) A (public, __cdecl), the result type (H int, N double), the
# parameter types (PAN double*, PAH int*; a repeated type is written as its
# index among the earlier ones), @Z. On x64 pointers are written PEA.
if(out MATCHES "file format pei-i386")
  set(bits 32)
  set(members
    "?GETIDXTAB@MyMathFuncs@MathFuncs@@SAHPANPAHH@Z"
    "?LISTCONSOL@MyMathFuncs@MathFuncs@@SAHPANPAH1H@Z"
    "?GETMAT_ATTEN_ENG@MyMathFuncs@MathFuncs@@SANPAHPAN1@Z"
    "?LOAD_TAYLORS@MyMathFuncs@MathFuncs@@SAHPAN000@Z")
elseif(out MATCHES "file format pei-x86-64")
  set(bits 64)
  set(members
    "?GETIDXTAB@MyMathFuncs@MathFuncs@@SAHPEANPEAHH@Z"
    "?LISTCONSOL@MyMathFuncs@MathFuncs@@SAHPEANPEAH1H@Z"
    "?GETMAT_ATTEN_ENG@MyMathFuncs@MathFuncs@@SANPEAHPEAN1@Z"
    "?LOAD_TAYLORS@MyMathFuncs@MathFuncs@@SAHPEAN000@Z")
else()
  message(FATAL_ERROR "${DLL} is not a PE DLL for i386 or x86-64")
endif()
list(APPEND members
  "?PHOTONATTEN@MyMathFuncs@MathFuncs@@SANN@Z"
  "?PHOTONENGABS@MyMathFuncs@MathFuncs@@SANN@Z"
  "?GETMFP@MyMathFuncs@MathFuncs@@SANN@Z")
set(expected ${plain} ${members})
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
