# radphys as a newcomer types it: spellings of units and names, inputs in the
# units people have, exit codes and messages. Each case: exit code | regex on
# stdout + stderr | arguments separated by commas.
#
# Expected numbers are worked out by hand from the data set:
#  - Cs-137, T1/2 = 30.08 y: 1 GBq is 5e8 Bq after 30.08 y, 1e9 x 2^(-100/30.08)
#    = 9.9825e7 Bq after 100 y; 10 mCi is 3.7e8 Bq.
#  - Co-60, T1/2 = 5.2714 y: 1 nCi is 37 Bq (still 37 Bq to six digits after
#    1 s), 1 uCi 37000 Bq, 1 kCi 3.7e13 Bq, 1 PBq 1e15 Bq at time 0.
#  - lead at 662 keV: 0.11105 cm2/g, log-log between NIST's 600 and 800 keV.
#  - Am-241 after 100 y: Np-237 and Pa-233 each hold (432.6 y / 2.144e6 y) x
#    (e^(ln2 x 100/432.6) - 1) = 3.51e-5 of the activity, so the 59.5409 keV
#    line (0.359 per Am-241 decay) has 0.359 x 0.99993 = 0.35897 per decay.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

check_cli_cases(
  # Units in any case where unambiguous; bare energies refused.
  "0|662,0\\.11105|mu,Pb,662KeV,--csv"
  "0|662,0\\.11105|mu,Pb,662kev,--csv"
  "0|1250,0\\.05876|mu,Pb,1.25mev,--csv"
  "2|--energy: '1250' has no unit.*1250keV|shield,--material,Pb,--density,11.35,--thickness,5cm,--energy,1250"
  "2|could be mBq or MBq|decay,Co-60=1mbq,--end,1y"
  "2|unknown time unit 'yrs2'|decay,Cs-137,--end,10yrs2"
  "0|\n30\\.08,(5e\\+08|4\\.9999999[0-9]*e\\+08|5\\.0000000[0-9]*e\\+08),|decay,Cs-137,--activity,1GBq,--end,30.08yr,--points,2,--csv"
  "0|^time \\(wk\\),|decay,Tc-99m,--end,1wk,--points,2,--csv"
  "0|\n10,[^\n]*\n$|decay,Cs-137,--end,10ms,--points,2,--csv"
  "0|\n1,(37|36\\.999999[0-9]*|37\\.000000[0-9]*),|decay,Co-60=1nCi,--end,1s,--points,1,--csv"
  "0|\n0,(37000|36999\\.999[0-9]*|37000\\.000[0-9]*),|decay,Co–60=1µCi,--end,1y,--points,2,--csv"
  "0|\n0,(3\\.7e\\+13|3\\.6999999[0-9]*e\\+13|3\\.7000000[0-9]*e\\+13),|decay,Co-60=1kCi,--end,1y,--points,2,--csv"
  "0|\n0,(1e\\+15|9\\.9999999[0-9]*e\\+14|1\\.0000000[0-9]*e\\+15),|decay,Co-60=1PBq,--end,1y,--points,2,--csv"
  "0|\n0,1e-09,|decay,Co-60=1ng,--end,1y,--points,2,--mode,mass,--csv"
  "0|\n0,2e-06,|decay,Co-60=2µg,--end,1y,--points,2,--mode,mass,--csv"
  # Activities as decay input; times in the unit of --end; a total column.
  "0|^time \\(y\\),Cs-137 \\(Bq\\),Ba-137 \\(Bq\\),Ba-137m \\(Bq\\),total \\(Bq\\)\n0,1e\\+09,0,0,1e\\+09\n50,|decay,Cs-137=1GBq,--end,100y,--points,3,--csv"
  "0|\n100,9\\.982[0-9]*e\\+07,|decay,Cs-137=1GBq,--end,100y,--points,3,--csv"
  "0|\n0,(3\\.7e\\+08|3\\.6999999[0-9]*e\\+08|3\\.7000000[0-9]*e\\+08),|decay,Cs-137=10mCi,--end,1y,--points,2,--csv"
  "0|^time \\(d\\),[^\n]*\n0,[^\n]*\n365\\.25,|decay,Cs-137,--end,1y,--points,2,--time-unit,d,--csv"
  "2|stable and has no activity|decay,Cs-133=1GBq,--end,1y"
  # Argument errors exit 2 naming the argument; library failures exit 1 in words.
  "2|--end: the time must be after 0|decay,Cs-137,--end,-10y"
  "2|--points: the number of time points must lie between 1 and 1000|decay,Cs-137,--end,1y,--points,0"
  "2|--points: not a whole number: '1e9'|decay,Cs-137,--end,1y,--points,1e9"
  "2|--mass: the amount must be above 0|decay,Cs-137,--mass,0,--end,1y"
  "2|--start: the first time must lie before --end|decay,Cs-137,--end,1y,--start,2y"
  "1|Co-1 is not in the data set|decay,Co-1,--end,1y"
  # One energy outside the tables: the other still printed, exit 1.
  "1|\n1 +5210 +[0-9.]+ +5197\n.*20000\\.1 keV for lead.*20 MeV|mu,lead,1keV,20.0001MeV"
  # Spectra of any inventory.
  "0|combined here[^\n]*\n.*\n59\\.5409 +0\\.35897|spectrum,Am-241=1g,--end,100y"
  "0|inventory after 100 y: [0-9]+ nuclides, total activity|spectrum,U-238=1g,--end,100y"
  "0|inventory after 100 y: [0-9]+ nuclides.*combined here|spectrum,Pu-239=1g,--end,100y"
  "0|inventory after 1 y: 1 nuclide,|spectrum,Cs-133=1g,--end,1y"
  # Names: every spelling, the state a name resolved to, ambiguous isomers.
  "0|nuclide,Cs-137,|info,137Cs,--csv"
  "0|nuclide,Cs-137,|info,cs137,--csv"
  "0|nuclide,Tc-99m,|info,99mTc,--csv"
  "0|nuclide,Ir-192m2,\nstate,second metastable state \\(m2\\)|info,Ir-192n,--csv"
  "0|nuclide,Hf-178m2,[^\n]*\n[^\n]*\nhalf-life,31,y|info,Hf-178m2,--csv"
  "2|'Hf-178m' could be Hf-178m1 \\(half-life 4 s\\) or Hf-178m2 \\(half-life 31 y\\)|info,Hf-178m"
  "0|nuclide,Ba-137m,|info,Ba-137m,--csv"
  "1|Cs-137m .*not in the data set|info,Cs-137m"
  "2|not a nuclide name: 'Xy-12'|info,Xy-12"
  "1|free neutron.*Z from 1|info,0,1,0"
  # info: the unit in its own column, each key once, nothing that does not apply.
  "0|\nhalf-life,30\\.08,y\nhalf-life in seconds,949252[0-9]*,s\n|info,Cs-137,--csv"
  "0|\ndecay beta- to Ba-137m,94\\.69[0-9]*,%|info,Cs-137,--csv"
  # Bi-184's evaluation lists its alpha branch in two rows of 50 %: one row here.
  "0|decay alpha to Tl-180[^,]*,100,%\n$|info,Bi-184,--csv"
  "0|^quantity,value,unit\nnuclide,Cs-133,\nstate,ground state,\nhalf-life,stable,\n$|info,Cs-133,--csv"
  # The data set as a list and as a tree.
  "0|Cs-134 .*Cs-135 .*Cs-137 .*\n3 nuclides|nuclides,--element,Cs,--min-half-life,1y,--radioactive"
  "2|--element: not an element|nuclides,--element,Xx"
  "0|^U-238 \\(4\\.46[0-9]*e\\+09 y\\)\n.*alpha 100 %: Th-234.*Pb-206 \\(stable\\)|chain,U-238"
  # The command itself.
  "2|^usage: radphys <command>|"
  "0|^radphys 1\\.0\\.1\nlibrary: .*version 101|--version"
  "2|unknown command 'frobnicate'|frobnicate"
)

# A full disk is an error, not a success.
execute_process(COMMAND ${CLI} info Cs-137 OUTPUT_FILE /dev/full ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write the output")
  message(FATAL_ERROR "radphys info > /dev/full: exit ${rc}\n${err}")
endif()

# stderr is not a terminal here: no progress line, no escape codes.
run_cli(decay Cs-137=1g Co-60=1g --end 1y --points 2)
string(ASCII 27 escape)
if(NOT rc EQUAL 0 OR err MATCHES "${escape}" OR NOT err STREQUAL "")
  message(FATAL_ERROR "decay with stderr redirected wrote to stderr:\n${err}")
endif()

# radphys chain --dot: Graphviz text, each nuclide once (Ba-137 reached twice),
# stable ones shaded, edges labelled with mode and branching.
run_cli(chain Cs-137 --dot)
string(REGEX MATCHALL "label=\"Ba-137\\\\n" ba137 "${out}")
list(LENGTH ba137 ba137_count)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^digraph chain {\n" OR NOT out MATCHES "}\n$" OR NOT ba137_count EQUAL 1
   OR NOT out MATCHES "n0 \\[label=\"Cs-137\\\\n30\\.08 y\"\\];"
   OR NOT out MATCHES "\\[label=\"Ba-137\\\\nstable\", style=filled"
   OR NOT out MATCHES "n2 -> n1 \\[label=\"IT 100 %\"\\];")
  message(FATAL_ERROR "chain Cs-137 --dot: rc ${rc}\n${out}${err}")
endif()
