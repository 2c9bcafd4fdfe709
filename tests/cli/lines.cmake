# radphys lines, run as a user would: Co-60's lines from ENDF/B-VIII.1, the
# selection of one table, the strict cut-off, and the failures.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

# Six gamma lines, then ten X-rays, each group ascending.
run_cli(lines Co-60 --csv)
string(REGEX MATCHALL "gamma," gammas "${out}")
string(REGEX MATCHALL "X-ray," xrays "${out}")
list(LENGTH gammas ngamma)
list(LENGTH xrays nxray)
if(NOT rc EQUAL 0 OR NOT ngamma EQUAL 6 OR NOT nxray EQUAL 10
   OR NOT out MATCHES "gamma,347\\.14,7\\.5e-05\n.*gamma,1173\\.228,0\\.9985\ngamma,1332\\.492,0\\.999826\n.*gamma,2505\\.692,2e-08\nX-ray,0\\.7510021,1\\.694644e-06\n.*X-ray,8\\.288141,4\\.859446e-09\n$")
  message(FATAL_ERROR "lines Co-60 --csv: rc ${rc}\n${out}${err}")
endif()

# The cut-off is strict: at 1173.228 keV that line goes, 1332.492 keV stays.
run_cli(lines Co-60 --gamma --min-energy 1173.228keV --csv)
if(NOT rc EQUAL 0 OR out MATCHES "1173" OR NOT out MATCHES "gamma,1332\\.492," OR out MATCHES "X-ray")
  message(FATAL_ERROR "lines Co-60 --gamma --min-energy 1173.228keV: ${out}${err}")
endif()

# Na-22's X-ray table ends with the annihilation line, labelled as such, at twice the positron
# fraction (2 x 0.89945).
run_cli(lines 11 22 0 --xray)
if(NOT rc EQUAL 0 OR NOT out MATCHES "X-ray +0\\.849 +[0-9.e-]+\nannihilation +511 +1\\.7989\n$" OR out MATCHES "gamma")
  message(FATAL_ERROR "lines Na-22 --xray: ${out}${err}")
endif()

run_cli(lines H-3)
if(NOT rc EQUAL 0 OR NOT out MATCHES "no such lines")
  message(FATAL_ERROR "lines H-3 should list nothing: rc ${rc} ${out}${err}")
endif()

run_cli(lines Co-1)
if(NOT rc EQUAL 1 OR NOT err MATCHES "not in the data set")
  message(FATAL_ERROR "lines Co-1 should fail: rc ${rc} ${err}")
endif()
run_cli(lines Co-60 --gamma --xray)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "lines --gamma --xray should be a usage error: rc ${rc} ${err}")
endif()
run_cli(lines Co-60 --min-energy -5keV)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a negative --min-energy should be a usage error: rc ${rc} ${err}")
endif()
