# radphys dose --unit and the full-precision CSV of dose and spectrum.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

# Co-60's constant, about 3.4e-13 Sv/h per Bq: 1 GBq gives 0.34 mSv/h,
# 34 mrem/h (1 rem = 0.01 Sv), 0.34 uSv/h per MBq in the unit asked for.
run_cli(dose Co-60 --activity 1GBq --unit mrem/h --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\ndose rate,3[34]\\.[0-9]*,mrem/h at 1 m"
   OR NOT out MATCHES "dose-rate constant,3\\.[34][0-9]*e-08,mrem/h at 1 m per Bq"
   OR NOT out MATCHES "dose-rate constant,0\\.03[34][0-9]*,mrem/h at 1 m per MBq")
  message(FATAL_ERROR "dose Co-60 --unit mrem/h: rc ${rc}\n${out}${err}")
endif()
# CSV carries every digit (at least 12 significant ones for a computed
# rate); the aligned table keeps six.
set(d "[0-9]")
run_cli(dose Co-60 --activity 1GBq --unit uSv/h --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\ndose rate,33[0-9]\\.${d}${d}${d}${d}${d}${d}${d}${d}${d}")
  message(FATAL_ERROR "dose Co-60 --csv should carry full precision: rc ${rc}\n${out}${err}")
endif()
run_cli(dose Co-60 --activity 1GBq --unit uSv/h)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\ndose rate +33[0-9]\\.[0-9][0-9][0-9] +uSv/h at 1 m")
  message(FATAL_ERROR "dose Co-60 table should keep six digits: rc ${rc}\n${out}${err}")
endif()

# The shielded form: the unit follows the response. Co-60, 1 GBq at 1 m:
# air kerma about 0.31 mGy/h, exposure about 36 mR/h (13.2 R cm2/(mCi h)
# x 27.03 mCi / 1e4 cm2), a little less through the metre of air.
run_cli(dose Co-60=1GBq --response air-kerma --unit mGy/h --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^energy_keV,photons_per_s,mfp,buildup,uncollided_air-kerma_mGy/h,total_air-kerma_mGy/h\n"
   OR NOT out MATCHES "\ntotal,[0-9.e+]+,,,0\\.3[01][0-9]*,0\\.3[0-9]*\n")
  message(FATAL_ERROR "dose Co-60=1GBq --unit mGy/h: rc ${rc}\n${out}${err}")
endif()
run_cli(dose Co-60=1GBq --response exposure --unit mR/h)
if(NOT rc EQUAL 0 OR NOT out MATCHES "total_exposure_mR/h" OR NOT out MATCHES "exposure rate: 3[4-6]\\.[0-9]* mR/h with build-up")
  message(FATAL_ERROR "dose Co-60=1GBq --unit mR/h: rc ${rc}\n${out}${err}")
endif()
# A unit of another response, or none at all, is bad input naming what fits.
foreach(bad "Co-60=1GBq;--response;air-kerma;--unit;mSv/h;air-kerma rate"
            "Co-60=1GBq;--unit;mR/h;a dose rate" "Co-60;--unit;Gy/h;a dose rate" "Co-60;--unit;furlongs;a dose rate")
  list(POP_BACK bad expected)
  run_cli(dose ${bad})
  if(NOT rc EQUAL 2 OR NOT err MATCHES "unknown unit.*${expected}")
    message(FATAL_ERROR "dose ${bad} should be refused naming ${expected}: rc ${rc}\n${out}${err}")
  endif()
endforeach()

# spectrum --csv: the 661.657 keV line of Cs-137 a year on at 0.43726 per
# decay (see spectrum.cmake), in full precision.
run_cli(spectrum Cs-137=1g --end 1y --gamma --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n661\\.657,0\\.43726${d}${d}${d}${d}${d}${d}${d}${d}")
  message(FATAL_ERROR "spectrum --csv should carry full precision: rc ${rc}\n${out}${err}")
endif()
