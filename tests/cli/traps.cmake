# The traps a new user met, one row each: the command as typed and what it
# must answer now. Numbers are worked out by hand in the comments.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

set(dir "${CMAKE_CURRENT_BINARY_DIR}/traps_cli_cases")
file(MAKE_DIRECTORY "${dir}")
# An inventory as a spreadsheet writes it: 1 kCi of Sr-90 and 1 GBq of
# Cs-137, a header and a comment.
file(WRITE "${dir}/inventory.csv" "nuclide,amount,unit\nSr-90,1,kCi\n# drum 17\nCs-137,1 GBq\n")
file(WRITE "${dir}/bad.csv" "nuclide,amount\nCs-137,1,GBq\nCs137x,2,GBq\n")
# The same shield by every name the command takes: a steel, a formula with
# its density, a mixture by mass.
file(WRITE "${dir}/steel.yaml" "sources:\n  - {shape: point, nuclides: {Cs-137: 1 GBq}}\nshields:\n  - {shape: slab, axis: x, from: 10, to: 12, material: steel}\n  - {shape: slab, axis: x, from: 20, to: 30, material: H2O, density: 1.0}\n  - {shape: slab, axis: x, from: 40, to: 50, material: \"water=0.6,concrete=0.4\", density: 1.6}\ndetectors:\n  - [100, 0, 0]\n")
file(WRITE "${dir}/portland.yaml" "sources:\n  - {shape: point, nuclides: {Cs-137: 1 GBq}}\nshields:\n  - {shape: slab, axis: x, from: 10, to: 30, material: Portland}\ndetectors:\n  - [100, 0, 0]\n")
# A drum named by its inventory file and stored for 10 years.
file(WRITE "${dir}/drum.yaml" "sources:\n  - {shape: cylinder, axis: z, radius: 28, length: 88, material: concrete, nuclides: inventory.csv, decay: 10 y}\ndetectors:\n  - [100, 0, 0]\n")

check_cli_cases(
  # 1. One material resolver: model files take what --layer takes.
  "0|steel|dose,Cs-137=1GBq,--layer,steel:1.2mm"
  "0|total|model,${dir}/steel.yaml"
  "2|portland.yaml:4: shield 1: .*did you mean concrete\\?|model,${dir}/portland.yaml"
  # 2. Capital letters: PB is not phosphorus boride, CU not uranium carbide.
  "2|PB: did you mean Pb \\(lead\\)\\?.*write P1B1|mu,PB,662keV"
  "2|--layer 1: PB: did you mean Pb \\(lead\\)\\?|dose,Cs-137=1GBq,--layer,PB:5cm:11.35"
  "2|CU: did you mean Cu \\(copper\\)\\?|mu,CU,662keV"
  "0|formula P1B1 \\(by mass: B 0\\.2587, P 0\\.7413\\)|mu,P1B1,662keV"
  "2|unknown material 'leed'. did you mean lead\\?|mu,leed,662keV"
  # 8. Inventories from files, for decay, spectrum and dose, refused at the line.
  "0|Sr-90 \\(Bq\\) +Y-90 \\(Bq\\).*Cs-137 \\(Bq\\)|decay,--from,${dir}/inventory.csv,--end,1d,--points,1"
  "0|inventory after 1 y|spectrum,--from,${dir}/inventory.csv,--end,1y"
  "0|source: Sr-90 3\\.7e\\+13 Bq, Y-90 [^,]+, Cs-137 1e\\+09 Bq|dose,--from,${dir}/inventory.csv"
  "2|bad\\.csv:3: 'Cs137x' is not a nuclide name|decay,--from,${dir}/bad.csv,--end,1y"
  "0|total|model,${dir}/drum.yaml"
)

# A --from inventory decays exactly as the same parents typed out.
run_cli(decay --from "${dir}/inventory.csv" --end 10y --points 3 --csv)
set(from_file "${out}")
run_cli(decay Sr-90=1kCi Cs-137=1GBq --end 10y --points 3 --csv)
if(NOT from_file STREQUAL out OR from_file STREQUAL "")
  message(FATAL_ERROR "decay --from and the typed parents differ:\n${from_file}\n---\n${out}")
endif()
