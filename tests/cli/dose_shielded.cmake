# radphys dose, shielded form: the acceptance values of a bare source, a lead
# shield with its build-up factor shown, the CSV layout, thickness solving and
# the argument errors (exit 2, the argument named).
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

# The total rate: last CSV line "total,...,<rate>", in the unit the header's
# last field names.
function(total_rate result)
  string(REGEX MATCH "\ntotal,[^\n]*" last "\n${out}")
  string(REGEX MATCH "[^,]+$" value "${last}")
  string(STRIP "${value}" value)
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

function(expect_between value low high what)
  if(value STREQUAL "" OR value LESS low OR value GREATER high)
    message(FATAL_ERROR "${what}: ${value} not within ${low} .. ${high}\n${out}${err}")
  endif()
endfunction()

# Co-60, 1 GBq at 1 m in air, H*(10) by default: 0.30 to 0.37 mSv/h (an
# air-kerma-rate constant of 0.31 uGy m2/(MBq h) times H*(10)/Ka = 1.16 near
# 1.25 MeV, ICRP 74, is 0.36 mSv/h).
run_cli(dose Co-60=1GBq --distance 1m --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^energy_keV,photons_per_s,mfp,buildup,uncollided_h10_Sv/h,total_h10_Sv/h\n")
  message(FATAL_ERROR "dose Co-60=1GBq --csv: rc ${rc}\n${out}${err}")
endif()
total_rate(co60)
expect_between("${co60}" 0.00030 0.00037 "Co-60 1 GBq at 1 m, Sv/h")

# Cs-137 brings Ba-137m: 0.08 to 0.10 mSv/h (0.078 uGy m2/(MBq h) times
# H*(10)/Ka = 1.20 at 662 keV is 94 uSv/h); without it almost nothing.
run_cli(dose Cs-137=1GBq --distance 1m --csv)
total_rate(cs137)
expect_between("${cs137}" 0.00008 0.00010 "Cs-137 1 GBq at 1 m, Sv/h")
if(NOT err MATCHES "Ba-137m [0-9.e+]+ Bq \\(in equilibrium\\)")
  message(FATAL_ERROR "Cs-137 should name its daughter: ${err}")
endif()
run_cli(dose Cs-137=1GBq --no-daughters --csv)
total_rate(alone)
expect_between("${alone}" 1e-10 1e-9 "Cs-137 alone (its 283.5 keV line only), Sv/h")

# 5 cm of lead: down by 100 to 1000, lead's build-up factor on the 661.657 keV
# line (GP lead at 6.0 mfp: 5 cm x 11.35 g/cm3 x 0.1053 cm2/g, mu/rho without
# coherent scattering; about 2.1), and the output says which mu it used.
run_cli(dose Cs-137=1GBq --distance 1m --layer lead:5cm)
if(NOT rc EQUAL 0 OR NOT out MATCHES "build-up: lead"
   OR NOT out MATCHES "attenuation: mu/rho without coherent scattering \\(the ANSI/ANS-6\\.4\\.3 convention"
   OR NOT out MATCHES "\n661\\.657 +[0-9.e+]+ +5\\.9[0-9]* +2\\.1[0-9]* ")
  message(FATAL_ERROR "Cs-137 behind 5 cm lead: rc ${rc}\n${out}${err}")
endif()
run_cli(dose Cs-137=1GBq --distance 1m --layer lead:5cm --csv)
total_rate(shielded)
# CMake has no floating-point arithmetic: with the bare rate checked to lie
# within 8e-5 .. 1e-4 Sv/h above, a factor of 100 to 1000 below it means at
# most 1e-6 and at least 8e-8 Sv/h.
expect_between("${shielded}" 8e-8 1e-6 "Cs-137 behind 5 cm lead, Sv/h (bare: ${cs137})")

# Broder's rule over two layers, named in the output.
run_cli(dose 1MeV=1e9 --layer water:70.8cm --layer lead:4.4cm --medium vacuum --buildup broder)
if(NOT rc EQUAL 0 OR NOT out MATCHES "build-up: Broder's rule over water then lead")
  message(FATAL_ERROR "--buildup broder: rc ${rc}\n${out}${err}")
endif()

# Old form unchanged.
run_cli(dose Cs-137 --activity 1GBq)
if(NOT rc EQUAL 0 OR NOT out MATCHES "dose-rate constant")
  message(FATAL_ERROR "old form: rc ${rc}\n${out}${err}")
endif()

# A line given directly, exposure response, solved thickness.
run_cli(dose 1MeV=3e10 --layer concrete:10cm --response exposure --target 1mR/h --solve-layer 1 --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "total_exposure_R/h\n" OR NOT err MATCHES "solved: layer 1 \\(concrete-ans\\) [0-9.]+ cm")
  message(FATAL_ERROR "solve: rc ${rc}\n${out}${err}")
endif()
total_rate(solved)
expect_between("${solved}" 0.000999 0.001001 "solved exposure rate, R/h")

# Bad input: exit 2 and a message that names the argument.
foreach(case
    "Cs-137=1GBq;--layer;unobtainium:5cm|unknown material 'unobtainium'"
    "Cs-137=1GBq;--layer;lead:-5cm|thickness must not be negative"
    "Cs-137=1GBq;--distance;10cm;--layer;lead:20cm|do not fit in the distance"
    "Cs-137=1GBq;--layer;lead:5cm;--target;-1uSv/h;--solve-layer;1|--target"
    "Cs-137=1GBq;--layer;lead:5cm;--target;1uSv/h|--target and --solve-layer"
    "Cs-137=lots|activity of Cs-137"
    "1000=3e10|neither a nuclide"
    "Cs-137=1GBq;--response;dose|--response")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts -1 expected)
  list(REMOVE_AT parts -1)
  run_cli(dose ${parts})
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "dose ${parts}: expected exit 2 and '${expected}', got ${rc}: ${err}")
  endif()
endforeach()

# A daughter listed beside its parent counts once: Cs-137 with Ba-137m given
# at its equilibrium activity is Cs-137 alone (about 92 uSv/h at 1 m, not 185).
run_cli(dose Cs-137=1GBq Ba-137m=0.947GBq --csv)
total_rate(listed)
expect_between("${listed}" 8.5e-5 1.0e-4 "Cs-137 with Ba-137m listed, Sv/h")

# A target the source already meets says so, and sizes nothing.
run_cli(dose Co-60=1GBq --layer lead:1cm --target 10Sv/h --solve-layer 1)
if(NOT rc EQUAL 0 OR NOT out MATCHES "target already met: without layer 1 \\(lead\\)" OR out MATCHES "brings the rate")
  message(FATAL_ERROR "target met: rc ${rc}\n${out}${err}")
endif()
# A target no thickness within the distance reaches says so.
run_cli(dose Co-60=1GBq --layer lead:1cm --target 1e-60Sv/h --solve-layer 1)
if(NOT rc EQUAL 2 OR NOT err MATCHES "does not bring the rate down to 1e-60 Sv/h")
  message(FATAL_ERROR "unreachable target: rc ${rc}\n${out}${err}")
endif()

# A layer without GP data of its own takes factors by equivalent Z, never the
# air's: 5 cm of lead glass gets a factor near lead's, far below air's.
run_cli(dose Cs-137=1GBq --layer lead-glass:5cm)
if(NOT rc EQUAL 0 OR NOT out MATCHES "build-up: lead glass[^\n]*equivalent Z")
  message(FATAL_ERROR "lead glass: rc ${rc}\n${out}${err}")
endif()

# A layer of any material radphys mu reads: H2O at 1 g/cm3 attenuates as
# NIST's water (uncollided rates within 0.5 %); a formula has no nominal
# density and asks for one.
run_cli(dose Cs-137=1GBq --layer H2O:30cm:1 --buildup none --unit nSv/h)
set(formula_out "${out}")
run_cli(dose Cs-137=1GBq --layer water:30cm --buildup none --unit nSv/h)
# Both print four significant digits of a few thousand nSv/h, whole numbers
# (6920): the difference must stay within 0.5 % of the named one.
if(NOT rc EQUAL 0 OR NOT formula_out MATCHES "H\\*\\(10\\) rate: ([0-9]+) nSv/h")
  message(FATAL_ERROR "dose through H2O:30cm:1:\n${formula_out}")
endif()
set(formula_rate "${CMAKE_MATCH_1}")
if(NOT out MATCHES "H\\*\\(10\\) rate: ([0-9]+) nSv/h")
  message(FATAL_ERROR "dose through water:30cm: rc ${rc}\n${out}${err}")
endif()
set(named_rate "${CMAKE_MATCH_1}")
math(EXPR gap "(${formula_rate} - ${named_rate}) * 1000")
if(gap LESS 0)
  math(EXPR gap "-(${gap})")
endif()
math(EXPR band "5 * ${named_rate}")
if(gap GREATER band)
  message(FATAL_ERROR "dose through H2O:30cm:1 (${formula_rate}) and water:30cm (${named_rate}) differ by more than 0.5 %")
endif()
run_cli(dose Cs-137=1GBq --layer H2O:30cm)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no nominal density: write H2O:30cm:DENSITY")
  message(FATAL_ERROR "dose --layer H2O:30cm should ask for a density: rc ${rc}\n${out}${err}")
endif()
run_cli(dose Cs-137=1GBq --layer stainless-steel:2cm)
if(NOT rc EQUAL 0 OR NOT out MATCHES "layer 1: stainless-steel 2 cm at 8 g/cm3")
  message(FATAL_ERROR "dose --layer stainless-steel:2cm: rc ${rc}\n${out}${err}")
endif()
