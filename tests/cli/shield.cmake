# radphys shield, run as a user would. Expected numbers from NIST's printed
# mu/rho (z26.csv: iron 0.05995 cm2/g at 1 MeV; concrete.csv: 0.05807 at
# 1.25 MeV) worked out by hand.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

# Iron, 7.874 g/cm3, 2 cm, 1 MeV: mu = 0.472046 1/cm, 0.944093 mean free
# paths, transmission exp(-0.944093) = 0.389032.
run_cli(shield --material Fe --density 7.874 --thickness 2cm --energy 1MeV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nlinear attenuation,0\\.472046,1/cm\n"
   OR NOT out MATCHES "\nmean free paths,0\\.944093,\n" OR NOT out MATCHES "\ntransmission,0\\.389032,\n"
   OR NOT out MATCHES "\nmu_en/rho,0\\.02603,cm2/g\n")
  message(FATAL_ERROR "shield iron: rc ${rc}\n${out}${err}")
endif()

# NIST's ordinary concrete, 2.3 g/cm3, 30 cm, 1.25 MeV: mu = 0.133561 1/cm,
# 4.00683 mean free paths, transmission 0.0181910.
run_cli(shield --material concrete-nist --density 2.3 --thickness 0.3m --energy 1250keV)
if(NOT rc EQUAL 0 OR NOT out MATCHES "linear attenuation +0\\.133561 +1/cm"
   OR NOT out MATCHES "mean free paths +4\\.00683" OR NOT out MATCHES "transmission +0\\.018191")
  message(FATAL_ERROR "shield concrete: rc ${rc}\n${out}${err}")
endif()

# Lead, 5 cm, 1 MeV: NIST mu/rho 0.07102 gives 4.03039 mean free paths; the
# standard's mu/rho without coherent scattering, 0.06844 cm2/g, gives the
# build-up depth 5 x 11.35 x 0.06844 = 3.88397.
run_cli(shield --material lead --thickness 5cm --energy 1MeV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nmean free paths,4\\.0303[89],"
   OR NOT out MATCHES "\nmu/rho no coherent,0\\.06844,cm2/g\n" OR NOT out MATCHES "\nbuild-up depth,3\\.8839[67],")
  message(FATAL_ERROR "shield lead: rc ${rc}\n${out}${err}")
endif()

# Failures: bad arguments are usage errors (2), energies outside the tables
# library errors (1).
foreach(bad "--density;0" "--density;-1" "--thickness;-1cm" "--energy;0" "--material;nothing" "--material;0")
  set(args --material Fe --density 7.874 --thickness 2 --energy 1MeV)
  list(GET bad 0 option)
  list(GET bad 1 value)
  list(FIND args ${option} at)
  math(EXPR at "${at} + 1")
  list(REMOVE_AT args ${at})
  list(INSERT args ${at} ${value})
  run_cli(shield ${args})
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "shield ${args} should be a usage error: rc ${rc}\n${out}${err}")
  endif()
endforeach()
run_cli(shield --material Fe --density 7.874 --thickness 2)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--energy is required")
  message(FATAL_ERROR "shield without --energy: rc ${rc}\n${err}")
endif()
run_cli(shield --material Fe --density 7.874 --thickness 2 --energy 30MeV)
if(NOT rc EQUAL 1 OR NOT err MATCHES "20 MeV")
  message(FATAL_ERROR "shield at 30 MeV should fail: rc ${rc}\n${err}")
endif()
run_cli(shield --help)
if(NOT rc EQUAL 0 OR NOT out MATCHES "g/cm\\^3" OR NOT out MATCHES "example: radphys shield")
  message(FATAL_ERROR "shield --help: rc ${rc}\n${out}")
endif()

# The density defaults to the material's nominal one, as for dose --layer;
# a formula or mixture has none and needs --density. Materials are read as
# for radphys mu: H2O with density 1 attenuates as NIST's water within 0.5 %.
run_cli(shield --material lead --thickness 1cm --energy 662keV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\ndensity,11\\.35,g/cm3 \\(nominal\\)\n")
  message(FATAL_ERROR "shield lead without --density should take 11.35 g/cm3: rc ${rc}\n${out}${err}")
endif()
run_cli(shield --material H2O --thickness 10cm --energy 662keV)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--density is needed: formula H2O")
  message(FATAL_ERROR "shield H2O without --density should ask for it: rc ${rc}\n${out}${err}")
endif()
run_cli(shield --material H2O --density 1 --thickness 10cm --energy 662keV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nmean free paths,0\\.85[0-9]*,")  # 0.08567 cm2/g x 10 cm
  message(FATAL_ERROR "shield H2O: rc ${rc}\n${out}${err}")
endif()
run_cli(shield --material stainless-steel --thickness 1cm --energy 1MeV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\ndensity,8,g/cm3 \\(nominal\\)\n")
  message(FATAL_ERROR "shield stainless-steel: rc ${rc}\n${out}${err}")
endif()
