# CTest test `python_package`: runs the pytest suite of python/tests against the
# copy of the package in <build>/python, bound to this build's library.
#
# pytest usually comes from Debian's python3-pytest, which serves
# /usr/bin/python3 only; a python3 found first on PATH (pyenv, a venv) may lack
# it. So the first interpreter that can import pytest is taken; set
# RADPHYS_PYTEST_PYTHON to choose one.
set(RADPHYS_PYTEST_PYTHON "" CACHE FILEPATH "Python interpreter that runs the Python tests (needs pytest)")

find_program(RADPHYS_PYTHON3_ON_PATH NAMES python3)
set(RADPHYS_HOST_PYTHON ${RADPHYS_PYTHON3_ON_PATH})  # without pytest, any python3

set(radphys_pytest_python "${RADPHYS_PYTEST_PYTHON}")
if(NOT radphys_pytest_python)
  foreach(candidate ${RADPHYS_PYTHON3_ON_PATH} /usr/bin/python3)
    if(EXISTS "${candidate}")
      execute_process(COMMAND ${candidate} -c "import pytest"
        RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
      if(rc EQUAL 0)
        set(radphys_pytest_python ${candidate})
        break()
      endif()
    endif()
  endforeach()
endif()

if(NOT radphys_pytest_python)
  message(STATUS "pytest not found for any python3: the Python tests are not registered "
                 "(install the Debian package python3-pytest)")
  return()
endif()
message(STATUS "Python tests run with ${radphys_pytest_python}")
# The installed-tree test imports the installed package with the same interpreter.
set(RADPHYS_HOST_PYTHON ${radphys_pytest_python})

set(radphys_python_env
  PYTHONPATH=${CMAKE_BINARY_DIR}/python
  PYTHONDONTWRITEBYTECODE=1
  RADPHYS_SOURCE_DIR=${PROJECT_SOURCE_DIR})
if(RADPHYS_SANITIZE)
  # A sanitized library loaded into an unsanitized interpreter needs the
  # runtime first in the process; the interpreter's own allocations are not
  # ours to report.
  # The C++ runtime goes in with it: the interpreter does not link it, and
  # the sanitizer's exception interceptor must find __cxa_throw when the host
  # library throws (and catches) an input error.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
    OUTPUT_VARIABLE radphys_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so
    OUTPUT_VARIABLE radphys_cxx_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND radphys_python_env LD_PRELOAD=${radphys_asan_runtime}:${radphys_cxx_runtime}
       ASAN_OPTIONS=detect_leaks=0)
endif()

add_test(NAME python_package
  COMMAND ${CMAKE_COMMAND} -E env --unset=RADPHYS_LIBRARY ${radphys_python_env}
          ${radphys_pytest_python} -m pytest -q -p no:cacheprovider ${PROJECT_SOURCE_DIR}/python/tests)
set_tests_properties(python_package PROPERTIES TIMEOUT 600)
