# radphys model: a point source in a model equals `radphys dose`, JSON flow
# style reads as YAML, a grid gives one CSV line per point, and bad models
# exit 2 with the place in the file named.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

set(dir "${CMAKE_CURRENT_BINARY_DIR}/model_cli_cases")
file(MAKE_DIRECTORY "${dir}")

# The last field of the first data line of a CSV.
function(first_rate result)
  string(REGEX MATCH "\n[^\n]+" line "${out}")
  string(REGEX MATCH "[^,]+$" value "${line}")
  string(STRIP "${value}" value)
  set(${result} "${value}" PARENT_SCOPE)
endfunction()
# The first four significant digits and the exponent of a number as printed.
function(leading result value)
  string(REGEX MATCH "^[0-9]\\.[0-9][0-9][0-9]" digits "${value}")
  string(REGEX MATCH "e[-+][0-9]+$" exponent "${value}")
  set(${result} "${digits}${exponent}" PARENT_SCOPE)
endfunction()

# A 1 GBq Cs-137 point in air at 1 m, block style, against dose.
file(WRITE "${dir}/point.yaml" "sources:\n  - {shape: point, center: [0, 0, 0], nuclides: {Cs-137: 1 GBq}}\ndetectors:\n  - [100, 0, 0]\n")
run_cli(model "${dir}/point.yaml" --csv)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^x_cm,y_cm,z_cm,tolerance,uncollided_h10_Sv/h,total_h10_Sv/h\n")
  message(FATAL_ERROR "point model: rc ${rc}\n${out}${err}")
endif()
first_rate(model_rate)
run_cli(dose Cs-137=1GBq --csv)
string(REGEX MATCH "\ntotal,[^\n]*" last "\n${out}")
string(REGEX MATCH "[^,]+$" dose_rate "${last}")
# Four significant digits, one unit of the last apart at most (9.240 and
# 9.241 are the same rate rounded on either side of a digit).
leading(a "${model_rate}")
leading(b "${dose_rate}")
string(REGEX MATCH "e.*$" ea "${a}")
string(REGEX MATCH "e.*$" eb "${b}")
string(REGEX REPLACE "[.]|e.*$" "" da "${a}")
string(REGEX REPLACE "[.]|e.*$" "" db "${b}")
math(EXPR gap "${da} - ${db}")
if(NOT ea STREQUAL eb OR gap GREATER 1 OR gap LESS -1)
  message(FATAL_ERROR "model ${model_rate} Sv/h differs from dose ${dose_rate} Sv/h")
endif()

# The same model in JSON, with the aligned text's columns.
file(WRITE "${dir}/point.json"
  "{\"sources\": [{\"shape\": \"point\", \"center\": [0, 0, 0], \"nuclides\": {\"Cs-137\": \"1 GBq\"}}],\n"
  " \"detectors\": [[100, 0, 0]]}\n")
run_cli(model "${dir}/point.json")
if(NOT rc EQUAL 0 OR NOT out MATCHES "total_h10_Sv/h +uncollided_h10_Sv/h +tolerance +buildup" OR NOT out MATCHES "air\n")
  message(FATAL_ERROR "JSON model: rc ${rc}\n${out}${err}")
endif()

# A grid of 3 x 2 points around a shielded drum: six CSV lines, rates falling
# with distance.
file(WRITE "${dir}/grid.yaml" "
sources:
  - {shape: cylinder, center: [0, 0, 0], axis: z, radius: 28.6, length: 88, material: concrete,
     nuclides: {Co-60: 1 GBq}}
shields:
  - {shape: slab, axis: x, from: 50, to: 60, material: concrete}
detectors: {grid: {x: [100, 300, 3], y: [0, 50, 2], z: 0}}
")
run_cli(model "${dir}/grid.yaml" --csv --threads 2)
string(REGEX MATCHALL "\n[0-9]" lines "${out}")
list(LENGTH lines count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 6)
  message(FATAL_ERROR "grid: rc ${rc}, ${count} lines\n${out}${err}")
endif()

# Both concretes by name in a model file; the text output names each, and the
# attenuation the depths used.
file(WRITE "${dir}/concretes.yaml" "
sources:
  - {shape: point, center: [0, 0, 0], photons: [[1.25, 1e9]]}
shields:
  - {shape: slab, axis: x, from: 10, to: 30, material: concrete-ans}
  - {shape: slab, axis: x, from: 30, to: 50, material: concrete-nist}
detectors:
  - [100, 0, 0]
")
run_cli(model "${dir}/concretes.yaml")
if(NOT rc EQUAL 0 OR NOT out MATCHES "concrete-ans at 2\\.3 g/cm3" OR NOT out MATCHES "concrete-nist at 2\\.3 g/cm3"
   OR NOT out MATCHES "attenuation: mu/rho without coherent scattering")
  message(FATAL_ERROR "concretes: rc ${rc}\n${out}${err}")
endif()

# A map across a tank: the points inside it are left out, and said so.
file(WRITE "${dir}/across.yaml" "
sources:
  - {shape: sphere, center: [0, 0, 0], radius: 50, material: water, photons: [[1, 1e9]]}
detectors: {grid: {x: [-100, 100, 5], y: 0, z: 0}}
")
run_cli(model "${dir}/across.yaml" --csv)
string(REGEX MATCHALL "\n-?[0-9]" lines "${out}")
list(LENGTH lines count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 4 OR NOT err MATCHES "1 grid point\\(s\\) inside a source or a shield left out")
  message(FATAL_ERROR "map across a tank: rc ${rc}, ${count} lines\n${out}${err}")
endif()

# Bad models: exit 2, the line and what is wrong.
set(head "detectors: [[100, 0, 0]]\nsources:\n")
set(point "  - {shape: point, photons: [[1, 1e9]]}\n")
set(cases
  "unknown key 'colour'|${head}  - {shape: point, photons: [[1, 1e9]], colour: red}\n"
  ":3: source 1: unknown shape 'cube'|${head}  - {shape: cube, photons: [[1, 1e9]]}\n"
  ":5: shield 1: unknown material 'unobtainium'|${head}${point}shields:\n  - {shape: slab, axis: x, from: 10, to: 20, material: unobtainium}\n"
  ":3: source 1.radius: must be a positive number|${head}  - {shape: sphere, radius: -5, photons: [[1, 1e9]]}\n"
  ":6: shield 1.dimensions: must be a positive|${head}${point}shields:\n  - {shape: box, center: [50, 0, 0],\n     dimensions: [10, 0, 10], material: lead}\n"
  "axis: 'w' is not one of x, y, z|${head}  - {shape: line, axis: w, length: 10, photons: [[1, 1e9]]}\n"
  "detector 1 \\(.*:1\\) lies inside source 1 \\(sphere|${head}  - {shape: sphere, radius: 150, material: water, photons: [[1, 1e9]]}\n"
  "lies inside shield 1 \\(box|${head}${point}shields:\n  - {shape: box, center: [100, 0, 0], dimensions: [10, 10, 10], material: lead}\n"
  "shield 1 \\(slab, .*:5\\) and shield 2 \\(slab, .*:6\\) overlap|${head}${point}shields:\n  - {shape: slab, axis: x, from: 10, to: 20, material: lead}\n  - {shape: slab, axis: x, from: 15, to: 30, material: iron}\n"
  "lies on source 1 \\(line.*infinite|${head}  - {shape: line, axis: x, length: 300, photons: [[1, 1e9]]}\n"
  "give photons or nuclides|${head}  - {shape: point}\n"
  "Xx-999.*not a nuclide|${head}  - {shape: point, nuclides: {Xx-999: 1 GBq}}\n"
  "not valid YAML|sources: [\n"
  "detectors: missing|sources:\n${point}"
  "inner radius must be 0 or more and below|${head}${point}shields:\n  - {shape: sphere-shell, inner-radius: 20, outer-radius: 10, material: lead}\n")
set(failures "")
set(k 0)
foreach(case IN LISTS cases)
  math(EXPR k "${k} + 1")
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} expected)
  math(EXPR from "${bar} + 1")
  string(SUBSTRING "${case}" ${from} -1 text)
  file(WRITE "${dir}/bad${k}.yaml" "${text}")
  run_cli(model "${dir}/bad${k}.yaml")
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${expected}")
    string(APPEND failures "\ncase ${k}: expected exit 2 and /${expected}/, got ${rc}:\n${text}\n${out}${err}")
  endif()
endforeach()
run_cli(model "${dir}/no-such-file.yaml")
if(NOT rc EQUAL 2 OR NOT err MATCHES "cannot read the model file")
  string(APPEND failures "\nmissing file: ${rc} ${err}")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
