# radphys info, run as a user would: names in every accepted spelling give
# the same nuclide; an unknown nuclide fails with a message.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

foreach(spelling "Co-60" "Co60" "co-60" "27;60;0")
  run_cli(info ${spelling})
  if(NOT rc EQUAL 0 OR NOT out MATCHES "Co-60" OR NOT out MATCHES "166344200")
    message(FATAL_ERROR "info ${spelling}: rc ${rc}\n${out}${err}")
  endif()
endforeach()

run_cli(info Ir-192m2 --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "nuclide,Ir-192m2," OR NOT out MATCHES "half-life in seconds,[0-9.e+]+,s")
  message(FATAL_ERROR "info Ir-192m2 --csv: ${out}${err}")
endif()

run_cli(info Tc-99m)
if(NOT rc EQUAL 0 OR NOT out MATCHES "half-life +6\\.0[0-9]* +h\n")
  message(FATAL_ERROR "info Tc-99m: ${out}${err}")
endif()

# A well-formed name that the data set lacks, then a malformed one.
run_cli(info Co-1)
if(rc EQUAL 0 OR NOT err MATCHES "not in the data set")
  message(FATAL_ERROR "info Co-1 should fail: rc ${rc} ${out}${err}")
endif()
run_cli(info Xy-12)
if(NOT rc EQUAL 2 OR NOT err MATCHES "not a nuclide name")
  message(FATAL_ERROR "info Xy-12 should be a usage error: rc ${rc} ${err}")
endif()
