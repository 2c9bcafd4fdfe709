# radphys mu, run as a user would: NIST's printed values at grid energies
# (z82.csv, water.csv, z26.csv of the NIST tables), the lead K edge, every way
# of naming a material, and the failures.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

# Lead at 1 MeV, 20 MeV and at its K edge (the value below the edge). Without
# coherent scattering: the standard's 0.06844 at 1 MeV; at 20 MeV NIST's
# 0.06206 less the coherent part held from 15 MeV (0.0000500 cm2/g).
run_cli(mu lead 1MeV 20MeV 88.0045keV --csv)
if(NOT rc EQUAL 0
   OR NOT out MATCHES "^energy \\(keV\\),mu/rho \\(cm2/g\\),mu/rho no coherent \\(cm2/g\\),mu_en/rho \\(cm2/g\\)\n1000,0\\.07102,0\\.06844,0\\.03654\n20000,0\\.06206,0\\.06201,0\\.03595\n88\\.0045,1\\.91,1\\.66[0-9]*,1\\.482\n$")
  message(FATAL_ERROR "mu lead --csv: rc ${rc}\n${out}${err}")
endif()

# The same row by symbol, by row number, in any case; the text form names it.
foreach(name Pb pb 82 LEAD)
  run_cli(mu ${name} 1MeV)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "lead \\(Pb, row 82\\)" OR NOT out MATCHES "1000 +0\\.07102 +0\\.06844 +0\\.03654")
    message(FATAL_ERROR "mu ${name}: rc ${rc}\n${out}${err}")
  endif()
endforeach()

# Compounds by their NIST short names; iron by name.
run_cli(mu water 1MeV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n1000,0\\.07072,0\\.07062,0\\.03103\n")
  message(FATAL_ERROR "mu water: rc ${rc}\n${out}${err}")
endif()
run_cli(mu concrete-nist 1.25MeV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n1250,0\\.05807,0\\.05[0-9]*,0\\.02716\n")
  message(FATAL_ERROR "mu concrete-nist: rc ${rc}\n${out}${err}")
endif()
# Plain concrete is the standard's (its table: 0.06368 cm2/g at 1 MeV without
# coherent scattering, 2 % below NIST's concrete); the output names it.
foreach(name concrete concrete-ans "Concrete ANS")
  run_cli(mu ${name} 1MeV)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "ANSI/ANS-6\\.4\\.3.*\\(concrete-ans\\)"
     OR NOT out MATCHES "\n1000 +0\\.06[0-9]+ +0\\.06368 +")
    message(FATAL_ERROR "mu ${name}: rc ${rc}\n${out}${err}")
  endif()
endforeach()
run_cli(mu iron 100keV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n100,0\\.3717,0\\.3425,0\\.2177\n")
  message(FATAL_ERROR "mu iron: rc ${rc}\n${out}${err}")
endif()

# Between grid points: lead at 662 keV lies between 0.1248 (600 keV) and
# 0.0887 (800 keV), log-log: 0.11105.
run_cli(mu Pb 662keV --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n662,0\\.11105[0-9]*,0\\.105[0-9]*,0\\.0597")
  message(FATAL_ERROR "mu Pb 662keV: rc ${rc}\n${out}${err}")
endif()

run_cli(mu --list --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n82,Pb,lead\n" OR NOT out MATCHES "\n132,concrete-nist,ordinary concrete of NIST\n"
   OR NOT out MATCHES "\n-,concrete-ans,ordinary concrete of ANSI/ANS-6\\.4\\.3\n"
   OR NOT out MATCHES "\n154,water,")
  message(FATAL_ERROR "mu --list: rc ${rc}\n${out}${err}")
endif()

# Failures: outside the tables (library error, 1), unknown names (usage, 2).
run_cli(mu lead 999eV)
if(NOT rc EQUAL 1 OR NOT err MATCHES "below")
  message(FATAL_ERROR "mu lead 999eV should fail: rc ${rc}\n${err}")
endif()
run_cli(mu lead 30MeV)
if(NOT rc EQUAL 1 OR NOT err MATCHES "20 MeV")
  message(FATAL_ERROR "mu lead 30MeV should fail: rc ${rc}\n${err}")
endif()
run_cli(mu 100 1MeV)
if(NOT rc EQUAL 1 OR NOT err MATCHES "no data")
  message(FATAL_ERROR "mu 100 should fail: rc ${rc}\n${err}")
endif()
run_cli(mu unobtainium 1MeV)
if(NOT rc EQUAL 2 OR NOT err MATCHES "unknown material")
  message(FATAL_ERROR "mu unobtainium should fail: rc ${rc}\n${err}")
endif()
run_cli(mu lead)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "mu without an energy should fail: rc ${rc}\n${err}")
endif()
run_cli(mu --help)
if(NOT rc EQUAL 0 OR NOT out MATCHES "cm\\^2/g" OR NOT out MATCHES "example: radphys mu")
  message(FATAL_ERROR "mu --help: rc ${rc}\n${out}")
endif()

# Materials as people type them. A formula's coefficient is the mass-weighted
# sum of its elements': H2O matches NIST's water row within 0.5 % (the
# acceptance bound; they agree to about 1e-4 at 662 keV).
function(mu_of material out_var)
  run_cli(mu ${material} 662keV --csv)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "\n662,([0-9.e+-]+),")
    message(FATAL_ERROR "mu ${material}: rc ${rc}\n${out}${err}")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
mu_of(H2O formula)
mu_of(water named)
mu_of("H=0.111907,O=0.888093" by_elements)
# CMake compares decimals but cannot multiply them: the 0.5 % band around
# NIST's water value at 662 keV (0.08567 cm2/g) is written out.
if(formula LESS 0.0852 OR formula GREATER 0.0861 OR NOT named GREATER 0.0852 OR NOT named LESS 0.0861)
  message(FATAL_ERROR "mu H2O (${formula}) and water (${named}) should agree within 0.5 % of 0.08567")
endif()
if(NOT by_elements STREQUAL formula)
  message(FATAL_ERROR "H2O (${formula}) and its elements by mass (${by_elements}) should agree")
endif()
check_cli_cases(
  "0|formula CaCO3 \\(by mass: C 0\\.12, O 0\\.4796, Ca 0\\.4004\\)|mu,CaCO3,1MeV"
  "0|formula CuSO4\\*5H2O \\(by mass: H 0\\.04037, O 0\\.5767, S 0\\.1284, Cu 0\\.2545\\)|mu,CuSO4*5H2O,1MeV"
  "0|formula C1O1 \\(by mass: C 0\\.4288, O 0\\.5712\\)|mu,C1O1,1MeV"
  "2|CO: did you mean Co \\(cobalt\\)\\?.*write C1O1|mu,CO,1MeV"
  "0|cobalt \\(Co, row 27\\)|mu,Co,1MeV"
  "0|carbon steel|mu,steel,1MeV"
  "0|stainless steel type 304|mu,stainless-steel,1MeV"
  "2|unknown element 'Xy'|mu,Xy2,1MeV"
  "2|'\\(' is not closed by '\\)'|mu,Ca(OH2,1MeV"
)
run_cli(mu water=0.6,concrete=0.4 1MeV)
if(NOT rc EQUAL 0 OR NOT out MATCHES "mixture by mass of water 0\\.6, concrete 0\\.4")
  message(FATAL_ERROR "mu water=0.6,concrete=0.4: rc ${rc}\n${out}${err}")
endif()
run_cli(mu water=0.6,concrete=0.3 1MeV)
if(NOT rc EQUAL 2 OR NOT err MATCHES "add up to 0\\.9, not 1")
  message(FATAL_ERROR "mu water=0.6,concrete=0.3 should be refused: rc ${rc}\n${out}${err}")
endif()
