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
