# Compares the dynamic symbols that the shared library defines with the public
# interface: 24 plain C names and the seven MathFuncs::MyMathFuncs members.
set(expected
  DECAY GETABSORB GETATTEN GETBEQ GETBUILDUP GETDOSE GETELEM_ATTEN
  GETELEM_ATTEN_ENG GETENERGYMIN GETEXPOSURE GETGAMMA GETMASS GETMAT_ATTEN
  GETMCNPWT GETPHOTONS GETSV GETTOXIC GETVERSION GETXRAYS HALFLIFE
  LOAD_BUILDUPT LOAD_SHIELD RESETMEM SETENERGYMIN
  _ZN9MathFuncs11MyMathFuncs10LISTCONSOLEPdPiS2_i
  _ZN9MathFuncs11MyMathFuncs11PHOTONATTENEd
  _ZN9MathFuncs11MyMathFuncs12LOAD_TAYLORSEPdS1_S1_S1_
  _ZN9MathFuncs11MyMathFuncs12PHOTONENGABSEd
  _ZN9MathFuncs11MyMathFuncs16GETMAT_ATTEN_ENGEPiPdS2_
  _ZN9MathFuncs11MyMathFuncs6GETMFPEd
  _ZN9MathFuncs11MyMathFuncs9GETIDXTABEPdPii)
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(found)
foreach(line ${lines})
  # "<address> <type> <name>"; version-node entries (type A) are not symbols.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ @]+)")
    if(NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND found ${CMAKE_MATCH_2})
    endif()
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  set(extra ${found})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "exported symbols differ\n  missing: ${missing}\n  unexpected: ${extra}")
endif()
list(LENGTH found n)
message(STATUS "exports: ${n} symbols, as expected")
