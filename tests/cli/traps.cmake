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
  # 3. One question, one answer: 1 MBq of Am-241 at 1 m counts every line in
  #    both forms (0.1116 uSv/h, 95 % from its 13.9 and 17.5 keV L X-rays),
  #    0.0051 above 20 keV in both; each output says what it counts.
  "0|energy cut +0 keV +none: every line counts.*dose rate +1\\.11607e-07 +Sv/h at 1 m \\(all lines\\)|dose,Am-241,--activity,1MBq"
  "0|tissue kerma rate: 111\\.6 nSv/h with build-up, 111\\.6 nSv/h uncollided, at 100 cm|dose,Am-241=1MBq,--medium,vacuum,--no-daughters,--response,tissue"
  "0|dose rate +5\\.0668e-09 +Sv/h at 1 m \\(above 20 keV\\)|dose,Am-241,--activity,1MBq,--min-energy,20keV"
  "0|tissue kerma rate: 5\\.067 nSv/h with build-up|dose,Am-241=1MBq,--medium,vacuum,--no-daughters,--min-energy,20keV,--response,tissue"
  "0|counted: 57 photon line\\(s\\) above 1 keV \\(X-rays included.*lines at or below 20 keV \\(8\\.3 to 13 keV here\\) give 5\\.[0-9] % of this rate|dose,Ir-192=1GBq,--response,tissue"
  # In H*(10), the default, lines below 10 keV add nothing, and a note says so.
  "0|note: 4 line\\(s\\) below 10 keV .* add nothing|dose,Ir-192=1GBq"
  # 4. Heat without its daughter: 1 kCi of Sr-90 gives 1.161 W alone; Y-90
  #    in equilibrium adds 3.7e13 Bq x 0.9337 MeV (its mean beta energy) =
  #    5.53 W, 6.69 W in all. Stable end members get no heat column.
  "0|note: at time 0 Y-90 is short of equilibrium with Sr-90.*would add 5\\.53[0-9]* W to the 1\\.161 W shown. --equilibrium|decay,Sr-90=1kCi,--mode,heat,--end,10y,--points,2"
  "0|\n0 +1\\.16071 +0 +1\\.16071\n|decay,Sr-90=1kCi,--mode,heat,--end,10y,--points,2"
  "0|left out: Zr-90. --all-members lists them|decay,Sr-90=1kCi,--mode,heat,--end,10y,--points,2"
  "0|Zr-90 \\(W\\)|decay,Sr-90=1kCi,--mode,heat,--end,10y,--points,2,--all-members"
  "0|\n0 +1\\.16071 +5\\.53[0-9]* +6\\.69[0-9]*\n|decay,Sr-90=1kCi,--mode,heat,--end,10y,--points,2,--equilibrium"
  "0|note: at 1 d Y-90 is short of equilibrium with Sr-90|spectrum,Sr-90=1GBq,--end,1d"
  "0|note: at time 0 Ba-137m is short of equilibrium with Cs-137.*would add 9\\.[0-9]*e-05 Sv/h|decay,Cs-137=1GBq,--end,1y,--points,2,--mode,dose"
  # 5. Value layers: first, second and equilibrium, with build-up, named.
  "0|first +HVL 0\\.2[0-9]* cm, TVL 1\\.[0-9]* cm.*second +HVL [0-9.]+ cm, TVL 1\\.[0-9]* cm.*equilibrium +HVL [0-9.]+ cm, TVL [23]\\.[0-9]* cm.*grow with depth|dose,Ir-192=1TBq,--hvl,lead"
  # 6. A repeated option is refused, or (--distance) computed for each;
  #    every result names its distance, a bare one says it was read as cm.
  "2|--end is given twice \\('1y' and '2y'\\): give it once|decay,Cs-137,--end,1y,--end,2y"
  "2|--unit is given twice|dose,Cs-137=1GBq,--unit,uSv/h,--unit,mSv/h"
  "0|distance_cm +buildup +uncollided_h10_Sv/h +total_h10_Sv/h\n100 +air +[0-9.e-]+ +[0-9.e-]+\n200 +air|dose,Cs-137=1GBq,--distance,1m,--distance,2m"
  "0|note: --distance 1 has no unit and is read as 1 cm.*uncollided, at 1 cm|dose,Cs-137=1GBq,--distance,1"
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

# Two distances are the inverse square apart, the air aside: 1 GBq Co-60 in
# vacuum at 1 m and 2 m.
run_cli(dose Co-60=1GBq --medium vacuum --distance 1m --distance 2m --csv)
if(NOT out MATCHES "\n100,none,([0-9.e-]+),[0-9.e-]+\n200,none,([0-9.e-]+),")
  message(FATAL_ERROR "dose at two distances: rc ${rc}\n${out}${err}")
endif()
set(near "${CMAKE_MATCH_1}")
set(far "${CMAKE_MATCH_2}")
run_cli(dose Co-60=1GBq --medium vacuum --distance 2m --csv)
string(REGEX MATCH "total,[^\n]*,([0-9.e-]+)\n" line "${out}")
if(NOT CMAKE_MATCH_1 STREQUAL far)
  message(FATAL_ERROR "dose at 2 m alone (${CMAKE_MATCH_1}) and as the second distance (${far}) differ")
endif()
