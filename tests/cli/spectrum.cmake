# radphys spectrum, run as a user would: the spectrum of decayed Cs-137 and
# of a Cs-137 + Co-60 mixture, and the failures.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

# After a year Ba-137m is in equilibrium with Cs-137: its activity is
# 0.9469945 x T(Cs) / (T(Cs) - T(Ba-137m)) of the parent's (ENDF/B-VIII.1
# branching and half-lives), a share of 0.48639 of the inventory, so the
# 661.657 keV line has 0.899 x 0.48639 = 0.43726 photons per decay, and the
# 283.5 keV line 5.8e-6 x 0.51361 = 2.979e-6.
run_cli(spectrum Cs-137=1g --end 1y --gamma --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^energy \\(keV\\),yield \\(per decay\\),photons/s\n661\\.657,0\\.43726[0-9]*,[0-9.e+]+\n283\\.5,2\\.9789[0-9]*e-06,[0-9.e+]+\n$")
  message(FATAL_ERROR "spectrum Cs-137 --gamma: rc ${rc}\n${out}${err}")
endif()

# A mixture: Co-60's top line comes first, everything in descending energy,
# the X-rays of both chains included without --gamma.
run_cli(spectrum Cs-137=1g Co-60=2mg --end 10y)
if(NOT rc EQUAL 0 OR NOT out MATCHES "inventory after 10 y: 5 nuclides"
   OR NOT out MATCHES "energy \\(keV\\)[^\n]*\n2505\\.692 " OR NOT out MATCHES "\n0\\.7510021 [^\n]*\n$")
  message(FATAL_ERROR "spectrum Cs-137 + Co-60: rc ${rc}\n${out}${err}")
endif()

# Ag-97 and Eu-146 with their daughters have more lines than the library's
# work list: the command combines them itself and says so (on stderr with
# --csv, so that the table stays clean).
run_cli(spectrum Ag-97=1g Eu-146=1g --end 1s --csv)
if(NOT rc EQUAL 0 OR NOT err MATCHES "combined here" OR NOT out MATCHES "^energy \\(keV\\),")
  message(FATAL_ERROR "spectrum Ag-97 + Eu-146: rc ${rc} ${out}${err}")
endif()

run_cli(spectrum Co-1=1g --end 1y)
if(NOT rc EQUAL 1 OR NOT err MATCHES "not in the data set")
  message(FATAL_ERROR "spectrum Co-1 should fail: rc ${rc} ${err}")
endif()
foreach(bad "Co-60=1" "Co-60=1;--end;0" "Co-60;--end;1y" "Co-60=-1;--end;1y" "Co-60=1;--end;1y;--points;0")
  run_cli(spectrum ${bad})
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "spectrum ${bad} should be a usage error: rc ${rc} ${out}${err}")
  endif()
endforeach()

# --min-yield lists only the lines above it, and counts the others.
run_cli(spectrum Cs-137=1GBq Eu-152=1GBq --end 1y --min-yield 0.05)
if(NOT rc EQUAL 0 OR NOT out MATCHES "line\\(s\\) with a yield at or below 0\\.05 per decay left out"
   OR NOT out MATCHES "\n661\\.657 +0\\.29" OR out MATCHES "\n1085\\.869 ")
  message(FATAL_ERROR "spectrum --min-yield 0.05: rc ${rc}\n${out}${err}")
endif()
run_cli(spectrum Cs-137=1GBq --end 1y --min-yield -1)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "spectrum --min-yield -1 should be refused: rc ${rc}\n${out}${err}")
endif()
