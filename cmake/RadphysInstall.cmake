# Install rules and host packaging of radphys.
#
# `cmake --install <build> [--prefix <dir>]` lays out:
#   lib/libradphys.so.1.0.1, lib/libradphys.so.1 (SONAME), lib/libradphys.so
#   include/radphys.h
#   lib/cmake/radphys/     find_package(radphys) -> imported target radphys::radphys
#   lib/pkgconfig/radphys.pc
#   lib/libradphys_host.so the hosts' support library (units, names, materials)
#   bin/radphys            the command-line host (finds ../lib/libradphys.so.1)
#   share/doc/radphys/LICENSE, DATA-ATTRIBUTION.md
#   lib/python3/dist-packages/radphys   the Python package (RADPHYS_PYTHON_INSTALL_DIR),
#                          which finds the library relative to itself
#
# The build tree also gets a ready-to-import copy of the Python package in
# <build>/python, bound to the library of that build:
#   PYTHONPATH=<build>/python python3 -c "import radphys; print(radphys.half_life('Co-60'))"

include(CMakePackageConfigHelpers)

set(RADPHYS_CMAKE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/radphys"
    CACHE STRING "Where the CMake package files of radphys are installed (relative to the prefix)")
set(RADPHYS_PKGCONFIG_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig"
    CACHE STRING "Where radphys.pc is installed (relative to the prefix)")
# Debian's interpreter reads <prefix>/lib/python3/dist-packages for the /usr
# prefix; for other prefixes put this folder on PYTHONPATH, or choose another.
set(RADPHYS_PYTHON_INSTALL_DIR "lib/python3/dist-packages"
    CACHE STRING "Where the Python package radphys is installed (relative to the prefix, or absolute)")
option(RADPHYS_INSTALL_PYTHON "Install the Python package with the library" ON)

# --- the library, its header and the CMake package ---------------------------
install(TARGETS radphys EXPORT radphysTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT Runtime NAMELINK_COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/radphys.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(EXPORT radphysTargets
  NAMESPACE radphys::
  FILE radphysTargets.cmake
  DESTINATION ${RADPHYS_CMAKE_INSTALL_DIR}
  COMPONENT Development)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/radphysConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/radphysConfig.cmake
  INSTALL_DESTINATION ${RADPHYS_CMAKE_INSTALL_DIR})
# The SONAME carries the major version, so only the same major version is
# compatible with a request.
write_basic_package_version_file(
  ${CMAKE_BINARY_DIR}/packaging/radphysConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_BINARY_DIR}/packaging/radphysConfig.cmake
  ${CMAKE_BINARY_DIR}/packaging/radphysConfigVersion.cmake
  DESTINATION ${RADPHYS_CMAKE_INSTALL_DIR}
  COMPONENT Development)

# --- pkg-config ----------------------------------------------------------------
# The .pc file names its directories relative to ${pcfiledir}, so an installed
# tree can be moved (or installed with `--prefix`) without rewriting it.
file(RELATIVE_PATH RADPHYS_PC_TO_PREFIX
  "/prefix/${RADPHYS_PKGCONFIG_INSTALL_DIR}" "/prefix")
string(REGEX REPLACE "/$" "" RADPHYS_PC_TO_PREFIX "${RADPHYS_PC_TO_PREFIX}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(RADPHYS_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  set(RADPHYS_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(RADPHYS_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(RADPHYS_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/radphys.pc.in
  ${CMAKE_BINARY_DIR}/packaging/radphys.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/radphys.pc
  DESTINATION ${RADPHYS_PKGCONFIG_INSTALL_DIR} COMPONENT Development)

# --- licence and data attribution ---------------------------------------------
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/DATA-ATTRIBUTION.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)

# --- the host-support library and the command-line host -------------------------
# libradphys_host.so (units, names, materials, the loader shared by the CLI
# and the Python package) is installed beside the library. It binds
# libradphys.so with dlopen, not at link time: it looks beside the executable
# (the build tree), in the library directory of the installed tree named
# relative to the executable's directory, and beside itself. The CLI finds
# libradphys_host.so through its run path, relative to its own directory, so
# the installed tree can be moved.
file(RELATIVE_PATH RADPHYS_CLI_LIBDIR_FROM_BINDIR
  "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(RADPHYS_CLI_LIBDIR_FROM_BINDIR "${CMAKE_INSTALL_LIBDIR}")
endif()
target_compile_definitions(radphys_host PRIVATE
  RADPHYS_INSTALLED_LIBRARY_FROM_BINDIR="${RADPHYS_CLI_LIBDIR_FROM_BINDIR}/$<TARGET_SONAME_FILE_NAME:radphys>")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set_target_properties(radphys_cli PROPERTIES INSTALL_RPATH "${CMAKE_INSTALL_LIBDIR}")
else()
  set_target_properties(radphys_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${RADPHYS_CLI_LIBDIR_FROM_BINDIR}")
endif()
install(TARGETS radphys_host LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime)
install(TARGETS radphys_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

# --- the Python package ----------------------------------------------------------
# The package finds the library through a small generated module, _location.py,
# written beside it: in the build tree it names the library of this build, in
# an installed tree the library's path relative to the package.
file(GLOB RADPHYS_PYTHON_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/python/radphys/*.py)
set(RADPHYS_PYTHON_BUILD_DIR ${CMAKE_BINARY_DIR}/python/radphys)
set(RADPHYS_PYTHON_COPIES)
foreach(source ${RADPHYS_PYTHON_SOURCES})
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${RADPHYS_PYTHON_BUILD_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${RADPHYS_PYTHON_BUILD_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND RADPHYS_PYTHON_COPIES ${RADPHYS_PYTHON_BUILD_DIR}/${name})
endforeach()
file(GENERATE OUTPUT ${RADPHYS_PYTHON_BUILD_DIR}/_location.py CONTENT
"# Written by the build: the libraries this copy of the package binds to.
LIBRARY = \"$<TARGET_SONAME_FILE:radphys>\"
HOST_LIBRARY = \"$<TARGET_FILE:radphys_host>\"
")
add_custom_target(radphys_python ALL DEPENDS ${RADPHYS_PYTHON_COPIES})
add_dependencies(radphys_python radphys radphys_host)

if(RADPHYS_INSTALL_PYTHON)
  install(FILES ${RADPHYS_PYTHON_SOURCES}
    DESTINATION ${RADPHYS_PYTHON_INSTALL_DIR}/radphys COMPONENT Python)
  # The prefix is only known at install time (`cmake --install --prefix`), so
  # the relative path from the package to the library is worked out then.
  install(CODE "
    set(python_dir \"${RADPHYS_PYTHON_INSTALL_DIR}/radphys\")
    set(lib_dir \"${CMAKE_INSTALL_LIBDIR}\")
    if(NOT IS_ABSOLUTE \"\${python_dir}\")
      set(python_dir \"\${CMAKE_INSTALL_PREFIX}/\${python_dir}\")
    endif()
    if(NOT IS_ABSOLUTE \"\${lib_dir}\")
      set(lib_dir \"\${CMAKE_INSTALL_PREFIX}/\${lib_dir}\")
    endif()
    file(RELATIVE_PATH relative \"\${python_dir}\" \"\${lib_dir}/$<TARGET_SONAME_FILE_NAME:radphys>\")
    file(RELATIVE_PATH host_relative \"\${python_dir}\" \"\${lib_dir}/$<TARGET_FILE_NAME:radphys_host>\")
    set(location \"\$ENV{DESTDIR}\${python_dir}/_location.py\")
    message(STATUS \"Installing: \${location}\")
    file(WRITE \"\${location}\"
      \"# Written at install time: the library, relative to this package.\\nLIBRARY_RELATIVE = \\\"\${relative}\\\"\\nHOST_LIBRARY_RELATIVE = \\\"\${host_relative}\\\"\\n\")
    " COMPONENT Python)
endif()

# --- tests of the installed tree and of the Python package ----------------------
if(RADPHYS_BUILD_TESTS)
  enable_testing()
  include(${CMAKE_CURRENT_LIST_DIR}/RadphysPythonTest.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/RadphysConsumerTest.cmake)
endif()
