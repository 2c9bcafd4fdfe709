# radphys verify: the benchmark problems pass on this build (exit 0, every
# row "pass", the references printed), one problem can be asked for, an
# unknown one is bad input, and the model files it shows run in radphys model
# to the same rate.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

run_cli(verify --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^problem,detector,computed,accepted_from,accepted_to,reference,unit,verdict\n"
   OR out MATCHES "FAIL" OR NOT out MATCHES "esis-2,\"?D5[^\n]*,133\\.1,R/h,pass")
  message(FATAL_ERROR "verify: rc ${rc}\n${out}${err}")
endif()
foreach(problem ans-I.1 ans-II.1 esis-1 esis-2)
  if(NOT out MATCHES "\n${problem},")
    message(FATAL_ERROR "verify: no row of ${problem}\n${out}")
  endif()
endforeach()

run_cli(verify esis-1)
if(NOT rc EQUAL 0 OR NOT out MATCHES "D3, 311 cm" OR out MATCHES "ans-I.1 ")
  message(FATAL_ERROR "verify esis-1: rc ${rc}\n${out}${err}")
endif()

run_cli(verify esis-9)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no benchmark problem 'esis-9'")
  message(FATAL_ERROR "verify esis-9: rc ${rc}\n${out}${err}")
endif()

# The model of ESIS 1 D2, as shown, run by radphys model: the same R/h.
run_cli(verify esis-1 --show-model)
string(FIND "${out}" "# esis-1\n" second REVERSE)
string(SUBSTRING "${out}" 0 ${second} first_model)
set(dir "${CMAKE_CURRENT_BINARY_DIR}/verify_cli_cases")
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${dir}/esis1_d2.yaml" "${first_model}")
run_cli(model "${dir}/esis1_d2.yaml" --csv)
string(REGEX MATCH "\n[^\n]+" line "${out}")
string(REGEX MATCH "[0-9.]+$" model_rate "${line}")
run_cli(verify esis-1 --csv)
string(REGEX MATCH "esis-1,\"?D2[^\n]*" row "${out}")
string(REGEX MATCH "^esis-1,\"?D2[^\"]*\"?,([0-9.]+)," row_match "${row}")
set(verify_rate "${CMAKE_MATCH_1}")
string(SUBSTRING "${model_rate}" 0 5 a)
string(SUBSTRING "${verify_rate}" 0 5 b)
if(model_rate STREQUAL "" OR NOT a STREQUAL b)
  message(FATAL_ERROR "ESIS 1 D2: radphys model gives '${model_rate}', verify '${verify_rate}'\n${row}")
endif()
