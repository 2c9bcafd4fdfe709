# The folders of src/ form layers: a file may include headers of its own
# folder and of folders in lower layers, never of a folder in its own layer
# or above. So there is an order in which to read (and build on) the library,
# and no two folders depend on each other. docs/architecture.md explains the
# layers; this table is the rule.
#   cmake -DSOURCE_DIR=<checkout>/src -P check_include_layers.cmake
# Fails listing every include that breaks the order, and every folder of
# src/ the table does not place.

set(RADPHYS_LAYERS
  "base"                          # capacities, settings, result ranges
  "util nuclides coefficients"    # list utilities; nuclide table; attenuation tables
  "decay photons"                 # decay chains and solver; photon lines and dose rates
  "shielding inventory"           # shield and build-up; the decay store, DECAY, spectrum
  "interface")                    # the exports

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "pass -DSOURCE_DIR=<the library's src folder>")
endif()

set(layer_index 0)
foreach(layer IN LISTS RADPHYS_LAYERS)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(layer_of_${folder} ${layer_index})
  endforeach()
  math(EXPR layer_index "${layer_index} + 1")
endforeach()

set(violations "")
file(GLOB folders RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    continue()
  endif()
  if(NOT DEFINED layer_of_${folder})
    string(APPEND violations "  src/${folder}/ is in no layer: add it to the table in check_include_layers.cmake\n")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(include_count 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED layer_of_${folder})
    continue()  # reported above
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    math(EXPR include_count "${include_count} + 1")
    # Headers without a folder are the public header and the generated data
    # limits, which every layer may use.
    if(NOT header MATCHES "/")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" target "${header}")
    if(NOT DEFINED layer_of_${target})
      string(APPEND violations "  src/${source}: \"${header}\" names no folder of the layer table\n")
    elseif(NOT target STREQUAL folder AND NOT layer_of_${target} LESS layer_of_${folder})
      string(APPEND violations
        "  src/${source}: \"${header}\" (${folder}/ is layer ${layer_of_${folder}}, ${target}/ is layer ${layer_of_${target}}; only lower layers may be included)\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "includes that break the layer order of src/:\n${violations}")
endif()
list(LENGTH sources source_count)
message(STATUS "${include_count} includes of project headers in ${source_count} files of src/ follow the layer order")
