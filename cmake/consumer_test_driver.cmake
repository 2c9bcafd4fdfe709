# Driver of the installed_consumer test, run as `cmake -P` (see
# RadphysConsumerTest.cmake for the variables it receives).
#   1. cmake --install BUILD_DIR --prefix WORK_DIR/prefix
#   2. the consumer project of tests/consumer through find_package(radphys)
#   3. the same sources compiled by hand with the flags of pkg-config
#   4. the installed CLI, with no hint where the library is
#   5. the installed Python package, with no hint either
# Any failure ends the script with FATAL_ERROR, which fails the test.
cmake_minimum_required(VERSION 3.20)

foreach(var BUILD_DIR SOURCE_DIR WORK_DIR C_COMPILER CXX_COMPILER PKG_CONFIG LIBDIR BINDIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "consumer test: ${var} not given")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Runs a command, fails the test when it fails; OUTPUT receives stdout.
function(run_step what)
  cmake_parse_arguments(PARSE_ARGV 1 step "" "OUTPUT;WORKING_DIRECTORY" "COMMAND")
  if(NOT step_WORKING_DIRECTORY)
    set(step_WORKING_DIRECTORY ${WORK_DIR})
  endif()
  execute_process(COMMAND ${step_COMMAND}
    WORKING_DIRECTORY ${step_WORKING_DIRECTORY}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "consumer test: ${what} failed (${rc})\n"
                        "command: ${step_COMMAND}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  message(STATUS "${what}: ok")
  if(step_OUTPUT)
    set(${step_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

# The environment of every host run below: no pointer to the build tree.
set(clean_env ${CMAKE_COMMAND} -E env --unset=RADPHYS_LIBRARY --unset=PYTHONPATH
              --unset=LD_LIBRARY_PATH --unset=PKG_CONFIG_PATH)

# --- 1. install ------------------------------------------------------------------
run_step("install into ${prefix}"
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(installed
    ${LIBDIR}/libradphys.so.1 ${LIBDIR}/libradphys.so include/radphys.h
    ${LIBDIR}/cmake/radphys/radphysConfig.cmake ${LIBDIR}/cmake/radphys/radphysConfigVersion.cmake
    ${LIBDIR}/cmake/radphys/radphysTargets.cmake ${LIBDIR}/pkgconfig/radphys.pc ${BINDIR}/radphys
    ${LIBDIR}/libradphys_host.so share/doc/radphys/LICENSE share/doc/radphys/DATA-ATTRIBUTION.md)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "consumer test: ${installed} was not installed")
  endif()
endforeach()

# --- 2. CMake package --------------------------------------------------------------
set(cmake_build ${WORK_DIR}/cmake-consumer)
run_step("configure the consumer with find_package(radphys)"
  COMMAND ${clean_env} ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/consumer -B ${cmake_build}
          -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
          -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
          "-DCMAKE_C_FLAGS=${SANITIZE_FLAGS}" "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS}"
          "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}")
file(READ ${cmake_build}/CMakeCache.txt cache)
string(REGEX MATCH "radphys_DIR:PATH=([^\n]*)" found "${cache}")
get_filename_component(found_dir "${CMAKE_MATCH_1}" REALPATH)
get_filename_component(expected_dir "${prefix}/${LIBDIR}/cmake/radphys" REALPATH)
if(NOT found_dir STREQUAL expected_dir)
  message(FATAL_ERROR "consumer test: find_package found ${CMAKE_MATCH_1}, not the installed tree")
endif()
run_step("build the consumer (CMake)" COMMAND ${CMAKE_COMMAND} --build ${cmake_build})
# The build tree's RPATH names the installed library directory.
run_step("run the C consumer (CMake)" COMMAND ${clean_env} ${cmake_build}/consumer_c)
run_step("run the C++ consumer (CMake)" COMMAND ${clean_env} ${cmake_build}/consumer_cxx)

# A request for another major version must not accept this package.
file(WRITE ${WORK_DIR}/major/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.20)\nproject(major NONE)\nfind_package(radphys 2 CONFIG REQUIRED)\n")
execute_process(COMMAND ${clean_env} ${CMAKE_COMMAND} -S ${WORK_DIR}/major -B ${WORK_DIR}/major/build
                        -DCMAKE_PREFIX_PATH=${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "consumer test: find_package(radphys 2) accepted version 1")
endif()

# --- 3. pkg-config -----------------------------------------------------------------
set(pc_env ${CMAKE_COMMAND} -E env --unset=RADPHYS_LIBRARY
            PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig)
run_step("pkg-config --modversion" OUTPUT version
  COMMAND ${pc_env} ${PKG_CONFIG} --modversion radphys)
string(STRIP "${version}" version)
if(NOT version STREQUAL "1.0.1")
  message(FATAL_ERROR "consumer test: pkg-config reports version '${version}', expected 1.0.1")
endif()
run_step("pkg-config --cflags --libs" OUTPUT flags
  COMMAND ${pc_env} ${PKG_CONFIG} --cflags --libs radphys)
string(STRIP "${flags}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(sanitize UNIX_COMMAND "${SANITIZE_FLAGS}")
set(pc_build ${WORK_DIR}/pkg-config-consumer)
file(MAKE_DIRECTORY ${pc_build})
run_step("compile the C consumer (pkg-config)"
  COMMAND ${C_COMPILER} ${sanitize} ${SOURCE_DIR}/tests/consumer/main.c ${flags} -lm
          -o ${pc_build}/consumer_c)
run_step("compile the C++ consumer (pkg-config)"
  COMMAND ${CXX_COMPILER} -std=c++17 ${sanitize} ${SOURCE_DIR}/tests/consumer/main.cpp ${flags}
          -o ${pc_build}/consumer_cxx)
# The binary records the SONAME, not the development link name.
find_program(READELF readelf)
if(READELF)
  run_step("read the consumer's dynamic section" OUTPUT dynamic
    COMMAND ${READELF} -d ${pc_build}/consumer_c)
  if(NOT dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libradphys\\.so\\.1\\]")
    message(FATAL_ERROR "consumer test: the consumer does not need libradphys.so.1:\n${dynamic}")
  endif()
endif()
set(run_env ${clean_env} LD_LIBRARY_PATH=${prefix}/${LIBDIR})
run_step("run the C consumer (pkg-config)" COMMAND ${run_env} ${pc_build}/consumer_c)
# As the README shows: with a run path from pkg-config's libdir the consumer
# runs without LD_LIBRARY_PATH.
run_step("pkg-config --variable=libdir" OUTPUT pc_libdir
  COMMAND ${pc_env} ${PKG_CONFIG} --variable=libdir radphys)
string(STRIP "${pc_libdir}" pc_libdir)
run_step("compile the C consumer with a run path (pkg-config)"
  COMMAND ${C_COMPILER} ${sanitize} ${SOURCE_DIR}/tests/consumer/main.c ${flags} -lm -Wl,-rpath,${pc_libdir}
          -o ${pc_build}/consumer_c_rpath)
run_step("run the C consumer with its run path" COMMAND ${clean_env} ${pc_build}/consumer_c_rpath)
# The README's C example, built the way the README says.
file(READ ${SOURCE_DIR}/README.md readme)
string(REGEX MATCH "```c\n(.*int main\\(void\\)[^`]*)```" example "${readme}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "consumer test: no C example in the README")
endif()
file(WRITE ${pc_build}/readme_example.c "${CMAKE_MATCH_1}")
run_step("compile the README's C example (pkg-config, run path)"
  COMMAND ${C_COMPILER} ${sanitize} ${pc_build}/readme_example.c ${flags} -Wl,-rpath,${pc_libdir}
          -o ${pc_build}/readme_example)
run_step("run the README's C example" OUTPUT example_out COMMAND ${clean_env} ${pc_build}/readme_example)
if(NOT example_out MATCHES "561137: 3\\.0[0-9]*e\\+11 Bq after 100 y")
  message(FATAL_ERROR "consumer test: the README's C example printed:\n${example_out}")
endif()
run_step("run the C++ consumer (pkg-config)" COMMAND ${run_env} ${pc_build}/consumer_cxx)

# --- 4. the installed CLI ------------------------------------------------------------
# Nothing tells it where the library is: it must find ../lib on its own.
run_step("run the installed CLI" OUTPUT cli_out
  COMMAND ${clean_env} ${prefix}/${BINDIR}/radphys info Co-60 --csv)
if(NOT cli_out MATCHES "half-life in seconds,16634[0-9]")
  message(FATAL_ERROR "consumer test: unexpected output of the installed CLI:\n${cli_out}")
endif()

# --- 5. the installed Python package ------------------------------------------------
if(INSTALL_PYTHON AND PYTHON AND NOT SANITIZE_FLAGS)
  if(IS_ABSOLUTE "${PYTHON_INSTALL_DIR}")
    set(python_dir ${PYTHON_INSTALL_DIR})
  else()
    set(python_dir ${prefix}/${PYTHON_INSTALL_DIR})
  endif()
  run_step("import the installed Python package" OUTPUT py_out
    COMMAND ${clean_env} PYTHONPATH=${python_dir} ${PYTHON} -c
            "import radphys; print(radphys.library_path()); print(radphys.half_life('Co-60'))")
  string(REPLACE "\n" ";" py_lines "${py_out}")
  list(GET py_lines 0 py_library)
  get_filename_component(py_library "${py_library}" REALPATH)
  get_filename_component(installed_library "${prefix}/${LIBDIR}/libradphys.so.1" REALPATH)
  if(NOT py_library STREQUAL installed_library)
    message(FATAL_ERROR "consumer test: the installed Python package loaded ${py_library}, "
                        "not ${installed_library}")
  endif()
  if(NOT py_out MATCHES "\n166344[0-9]*(\\.[0-9]*)?\n")
    message(FATAL_ERROR "consumer test: unexpected output of the installed Python package:\n${py_out}")
  endif()
endif()

message(STATUS "installed tree in ${prefix}: CMake and pkg-config consumers, CLI and Python all ok")
