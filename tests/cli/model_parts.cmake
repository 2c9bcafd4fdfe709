# radphys model --part K/N and radphys merge: the parts of a dose map, joined
# (by hand, the header once, or by merge in any order), are the whole run's
# CSV byte for byte; merge refuses parts that are cut short, repeated, or of
# another model.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

set(dir "${CMAKE_CURRENT_BINARY_DIR}/model_parts_cases")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")

# A point behind a slab; the grid's column at x = 33.3 lies in the slab and is
# left out, so the map has 6 x 3 = 18 detectors: 4 and 7 parts do not
# divide it; 18 parts hold one each, and 19 are refused.
file(WRITE "${dir}/map.yaml" "sources:\n  - {shape: point, center: [0, 0, 0], nuclides: {Co-60: 1 GBq}}\n"
           "shields:\n  - {shape: slab, axis: x, from: 25, to: 40, material: concrete}\n"
           "detectors: {grid: {x: [-100, 100, 7], y: [-50, 50, 3], z: 10}}\n")
run_cli(model "${dir}/map.yaml" --csv)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "whole run: rc ${rc}\n${err}")
endif()
set(whole "${out}")
string(REGEX MATCHALL "\n" ends "${whole}")
list(LENGTH ends lines)
if(NOT lines EQUAL 19)
  message(FATAL_ERROR "expected a header and 18 detector lines, got ${lines} lines:\n${whole}")
endif()

foreach(n 1 2 3 4 7 18)
  set(joined "")
  set(files "")
  set(seen 0)
  foreach(k RANGE 1 ${n})
    run_cli(model "${dir}/map.yaml" --csv --part ${k}/${n} --threads 1)
    if(NOT rc EQUAL 0 OR NOT err MATCHES "part ${k}/${n}: ")
      message(FATAL_ERROR "part ${k}/${n}: rc ${rc}\n${err}")
    endif()
    file(WRITE "${dir}/part-${k}-of-${n}.csv" "${out}")
    list(PREPEND files "${dir}/part-${k}-of-${n}.csv")  # merge takes them in any order
    # Joined by hand: the first part whole, the others without their header.
    if(k EQUAL 1)
      set(joined "${out}")
    else()
      string(FIND "${out}" "\n" header_end)
      math(EXPR rows_start "${header_end} + 1")
      string(SUBSTRING "${out}" ${rows_start} -1 rows)
      string(APPEND joined "${rows}")
    endif()
    string(REGEX MATCHALL "\n" ends "${out}")
    list(LENGTH ends count)
    math(EXPR seen "${seen} + ${count} - 1")
    # Part sizes differ by at most one: floor(18/n) or one more.
    math(EXPR least "18 / ${n}")
    math(EXPR most "${least} + 1")
    math(EXPR rows_here "${count} - 1")
    if(rows_here LESS least OR rows_here GREATER most)
      message(FATAL_ERROR "part ${k}/${n} has ${rows_here} detectors, not ${least} or ${most}")
    endif()
  endforeach()
  if(NOT seen EQUAL 18 OR NOT joined STREQUAL whole)
    message(FATAL_ERROR "the ${n} parts joined (${seen} detectors) differ from the whole run:\n${joined}\n--- whole:\n${whole}")
  endif()
  run_cli(merge "${dir}/map.yaml" ${files})
  if(NOT rc EQUAL 0 OR NOT out STREQUAL whole)
    message(FATAL_ERROR "merge of ${n} parts: rc ${rc}\n${out}${err}")
  endif()
endforeach()

# What merge refuses, naming the file: a part cut short, a part twice (so
# another is missing), a part of another split, the text output.
file(READ "${dir}/part-2-of-3.csv" second)
string(REGEX REPLACE "\n[^\n]*\n$" "\n" shorter "${second}")
file(WRITE "${dir}/short.csv" "${shorter}")
string(LENGTH "${second}" length)
math(EXPR cut "${length} - 4")
string(SUBSTRING "${second}" 0 ${cut} unended)
file(WRITE "${dir}/unended.csv" "${unended}")
run_cli(model "${dir}/map.yaml" --part 1/3)
file(WRITE "${dir}/text.txt" "${out}")
set(p "${dir}/part-")
check_cli_cases(
  "2|short.csv \\(part 2/3\\): 5 detector line\\(s\\), the part has 6 \\(cut short\\?\\)|merge,${dir}/map.yaml,${p}1-of-3.csv,${dir}/short.csv,${p}3-of-3.csv"
  "2|unended.csv: the last line is not ended|merge,${dir}/map.yaml,${p}1-of-3.csv,${dir}/unended.csv,${p}3-of-3.csv"
  "2|part-1-of-3.csv: its first detector .* starts no part of this model split 3 ways|merge,${dir}/map.yaml,${p}1-of-3.csv,${p}1-of-3.csv,${p}3-of-3.csv"
  "2|part-2-of-3.csv: its first detector .* starts no part of this model split 2 ways|merge,${dir}/map.yaml,${p}1-of-2.csv,${p}2-of-3.csv"
  "2|text.txt: its header 'part 1/3: detectors 1 to 6 of 18' is not this model's 'x_cm,y_cm,z_cm,tolerance,uncollided_h10_Sv/h,total_h10_Sv/h'|merge,${dir}/map.yaml,${dir}/text.txt"
  "2|--part: K/N, the K-th of N parts|model,${dir}/map.yaml,--part,3"
  "2|part 4 of 3: the part must be from 1 to 3|model,${dir}/map.yaml,--part,4/3"
  "2|the number of parts must be a whole number from 1 to 1000000|model,${dir}/map.yaml,--part,1/0"
  "2|19 parts of 18 detector\\(s\\): a model splits into at most as many parts as it has detectors|model,${dir}/map.yaml,--part,1/19"
  "2|give the model file and the parts|merge,${dir}/map.yaml")
