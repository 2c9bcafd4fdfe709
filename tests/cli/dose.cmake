# radphys dose: Co-60's dose-rate constant and the rate of 1 GBq, in text and CSV.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)
run_cli(dose Co-60 --activity 1GBq --csv)
# About 3.4e-13 Sv/h per Bq: 0.34 uSv/h per MBq, 3.4e-4 Sv/h from 1 GBq.
if(NOT rc EQUAL 0 OR NOT out MATCHES "dose-rate constant,3\\.[34][0-9]*e-13,Sv/h at 1 m per Bq"
   OR NOT out MATCHES "dose rate,0\\.00033[0-9]*,Sv/h at 1 m" OR NOT out MATCHES "uSv/h at 1 m per MBq")
  message(FATAL_ERROR "dose Co-60: rc ${rc}\n${out}${err}")
endif()
run_cli(dose H-3)
if(NOT rc EQUAL 0 OR NOT out MATCHES "photons per decay +0")
  message(FATAL_ERROR "dose H-3 should be 0: ${out}")
endif()
run_cli(dose Co-1)
if(rc EQUAL 0 OR NOT err MATCHES "not in the data set")
  message(FATAL_ERROR "dose Co-1 should fail: ${err}")
endif()

# The constant states its energy cut (none by default: every line, as the
# library, Python and the source form count) and the value above 20 keV
# beside it: Am-241's 13.9 and 17.5 keV L X-rays make most of the all-lines
# value, 0.11 uSv/h per MBq, against 0.0051 above 20 keV.
run_cli(dose Am-241 --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "energy cut,0 keV,none: every line counts"
   OR NOT out MATCHES "dose-rate constant,0\\.0050[0-9]*,uSv/h at 1 m per MBq \\(above 20 keV\\)"
   OR NOT out MATCHES "dose-rate constant,0\\.11[0-9]*,uSv/h at 1 m per MBq \\(all lines\\)"
   OR NOT out MATCHES "dose rate,1\\.11[0-9]*e-13,Sv/h at 1 m \\(all lines\\)")
  message(FATAL_ERROR "dose Am-241: rc ${rc}\n${out}${err}")
endif()
run_cli(dose Am-241 --min-energy 20keV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "energy cut,20 keV,"
   OR NOT out MATCHES "dose-rate constant,0\\.0050[0-9]*,uSv/h at 1 m per MBq \\(above 20 keV\\)"
   OR NOT out MATCHES "dose-rate constant,0\\.11[0-9]*,uSv/h at 1 m per MBq \\(all lines\\)")
  message(FATAL_ERROR "dose Am-241: rc ${rc}\n${out}${err}")
endif()
# A nuclide whose dose comes from a daughter says so: Cs-137 and Ba-137m.
run_cli(dose Cs-137 --activity 1GBq)
if(NOT rc EQUAL 0 OR NOT err MATCHES "Cs-137's dose comes from its daughters, which this constant leaves out: Ba-137m")
  message(FATAL_ERROR "dose Cs-137 should name Ba-137m: rc ${rc}\n${out}${err}")
endif()
run_cli(dose Co-60)
if(NOT rc EQUAL 0 OR err MATCHES "comes from its daughters")
  message(FATAL_ERROR "dose Co-60 has no daughter to speak of: ${err}")
endif()
