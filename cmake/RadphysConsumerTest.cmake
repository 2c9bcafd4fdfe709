# CTest test `installed_consumer`: installs this build into a scratch prefix and
# builds small C and C++ hosts against it, once through find_package(radphys)
# and once through pkg-config, then runs them, the installed CLI and the
# installed Python package. The work is done by consumer_test_driver.cmake.
find_program(RADPHYS_PKG_CONFIG NAMES pkgconf pkg-config)
if(NOT RADPHYS_PKG_CONFIG)
  message(WARNING "pkg-config not found: the installed_consumer test will fail "
                  "(install the Debian package pkgconf)")
  set(RADPHYS_PKG_CONFIG pkg-config)
endif()

set(RADPHYS_CONSUMER_SANITIZE_FLAGS "")
if(RADPHYS_SANITIZE)
  set(RADPHYS_CONSUMER_SANITIZE_FLAGS "-fsanitize=address,undefined")
endif()

add_test(NAME installed_consumer
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/installed-consumer
    -DC_COMPILER=${CMAKE_C_COMPILER}
    -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
    -DSANITIZE_FLAGS=${RADPHYS_CONSUMER_SANITIZE_FLAGS}
    -DPKG_CONFIG=${RADPHYS_PKG_CONFIG}
    -DPYTHON=${RADPHYS_HOST_PYTHON}
    -DPYTHON_INSTALL_DIR=${RADPHYS_PYTHON_INSTALL_DIR}
    -DINSTALL_PYTHON=${RADPHYS_INSTALL_PYTHON}
    -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
    -DBINDIR=${CMAKE_INSTALL_BINDIR}
    -P ${CMAKE_CURRENT_LIST_DIR}/consumer_test_driver.cmake)
set_tests_properties(installed_consumer PROPERTIES TIMEOUT 300)
