# radphys decay, run as a user would: a single parent in text and CSV, a
# mixture, the output modes, and failures that name the library's status.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

# 1 g Cs-137 over 100 y on 11 points: header, 11 rows, half of it gone after
# about 30 y (the fourth point is 30 y; T1/2 = 30.08 y).
run_cli(decay Cs-137 --mass 1 --end 100y --points 11 --mode mass --time-unit s)
if(NOT rc EQUAL 0 OR NOT out MATCHES "time \\(s\\) +Cs-137 \\(g\\) +Ba-137 \\(g\\) +Ba-137m \\(g\\) +total \\(g\\)")
  message(FATAL_ERROR "decay Cs-137: rc ${rc}\n${out}${err}")
endif()
string(REGEX MATCHALL "\n" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 12)
  message(FATAL_ERROR "decay Cs-137 should print a header and 11 rows:\n${out}")
endif()
if(NOT out MATCHES "\n9\\.46728e\\+08 +0\\.50[0-9]+ +0\\.49[0-9]+")
  message(FATAL_ERROR "decay Cs-137: about half left after 30 y:\n${out}")
endif()

# The same in CSV, by Z A I, on a geometric grid from 1 y.
run_cli(decay 55 137 0 --end 100y --start 1y --points 4 --mode mass --time-unit s --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^time \\(s\\),Cs-137 \\(g\\),Ba-137 \\(g\\),Ba-137m \\(g\\),total \\(g\\)\n0,1,"
   OR NOT out MATCHES "\n3\\.15576e\\+07,0\\.97[0-9]+," OR NOT out MATCHES "\n3\\.15576e\\+09,0\\.099[0-9]+,")
  message(FATAL_ERROR "decay 55 137 0 --csv: rc ${rc}\n${out}${err}")
endif()

# A mixture: the second parent's nuclides follow the first's.
run_cli(decay Cs-137=1g Co-60=2g --end 10y --points 3 --mode mass --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^time \\(y\\),Cs-137 \\(g\\),Ba-137 \\(g\\),Ba-137m \\(g\\),Co-60 \\(g\\),Ni-60 \\(g\\),total \\(g\\)\n0,1,[^,]*,0,2,0,3\n")
  message(FATAL_ERROR "decay mixture: rc ${rc}\n${out}${err}")
endif()

# Activity: 1 g Cs-137 is about 3.2e12 Bq, the stable Ba-137 none.
run_cli(decay Cs-137 --end 1y --points 2 --mode activity --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Cs-137 \\(Bq\\)" OR NOT out MATCHES "\n0,3\\.2[0-9]*e\\+12,0,0,3\\.2[0-9]*e\\+12\n")
  message(FATAL_ERROR "decay --mode activity: rc ${rc}\n${out}${err}")
endif()

# Failures carry the status's meaning in words and exit 1 (argument errors
# are in invocations.cmake).
foreach(case "Au-173m;--start;1e-6;--end;1e17;--points;40|the mass at the end differs from the mass put in"
             "Co-1;--end;1y|not in the data set"
             "Ir-164m;--end;1y|more than 300 decay paths")
  string(REPLACE "|" ";" parts "${case}")
  list(POP_BACK parts expected)
  run_cli(decay ${parts})
  if(NOT rc EQUAL 1 OR NOT err MATCHES "${expected}" OR err MATCHES "status")
    message(FATAL_ERROR "decay ${parts}: expected '${expected}', rc ${rc}\n${out}${err}")
  endif()
endforeach()
run_cli(decay Cs-137 --end 1y --mode becquerel)
if(NOT rc EQUAL 2 OR NOT err MATCHES "unknown mode")
  message(FATAL_ERROR "decay --mode becquerel should be a usage error: rc ${rc}\n${err}")
endif()
# Dose rates: 1 g Co-60 at time 0 is 4.19e13 Bq x 3.37e-13 Sv/h per Bq, about
# 14 Sv/h at 1 m; stable Ni-60 gives none.
run_cli(decay Co-60 --end 1y --points 2 --mode dose --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Co-60 \\(Sv/h\\),Ni-60 \\(Sv/h\\)" OR NOT out MATCHES "\n0,14\\.[0-9]+,0,14\\.[0-9]+\n")
  message(FATAL_ERROR "decay --mode dose: rc ${rc}\n${out}${err}")
endif()
run_cli(decay Cs-137)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--end is required")
  message(FATAL_ERROR "decay without --end should be a usage error: rc ${rc}\n${err}")
endif()

# A bare amount is an activity in Bq (it was grams once): 5 Bq of Cs-137 at
# time 0, with a note on stderr naming the rule; a stable nuclide with a bare
# amount is refused with the same rule; a mass needs its unit.
run_cli(decay Cs-137=5 --end 1y --points 2 --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n0,5(\\.0+[0-9]?)?,0,"
   OR NOT err MATCHES "note: Cs-137=5: a bare amount is an activity in Bq; write a mass with its unit \\(Cs-137=5g\\)")
  message(FATAL_ERROR "decay Cs-137=5 should be 5 Bq with a note: rc ${rc}\n${out}${err}")
endif()
run_cli(decay Cs-137=5g --end 1y --points 2 --csv)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "\n0,1\\.6[0-9]+e\\+13,")  # 5 x 3.2e12 Bq
  message(FATAL_ERROR "decay Cs-137=5g: 5 g, no note: rc ${rc}\n${out}${err}")
endif()
run_cli(decay Cs-133=5 --end 1y)
if(NOT rc EQUAL 2 OR NOT err MATCHES "a bare amount is an activity in Bq, and Cs-133 is stable; write its mass with a unit \\(e\\.g\\. 5g\\)")
  message(FATAL_ERROR "decay Cs-133=5: rc ${rc}\n${out}${err}")
endif()
