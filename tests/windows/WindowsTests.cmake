# Tests of the Windows build (included from tests/CMakeLists.txt when the
# target is Windows). They run on the build machine through Wine (see
# tools/ci-windows.sh); the export check runs there natively.

# GoogleTest from its sources (Debian's googletest package), built with the
# cross compiler like everything else here.
set(RADPHYS_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows unit tests")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${RADPHYS_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The C++ unit tests, less the one that counts allocations in a child
# process (POSIX spawn). Tests that read the primary data find none and skip.
list(FILTER RADPHYS_TEST_SOURCES EXCLUDE REGEX "/export_no_allocation_test\\.cpp$")
add_executable(radphys_tests ${RADPHYS_TEST_SOURCES})
target_include_directories(radphys_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(radphys_tests PRIVATE radphys_static gtest_main)
target_compile_definitions(radphys_tests PRIVATE
  RADPHYS_SHARED_LIBRARY="radphys.dll"
  RADPHYS_SHARED_DATA_DIR="primary-data-not-available-on-windows"
  RADPHYS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(radphys_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The C host that binds radphys.dll by name, beside the DLL.
# It also links the import library, as a host built against the header does.
add_executable(radphys_dll_host ${CMAKE_CURRENT_SOURCE_DIR}/windows/dll_host.c)
set_target_properties(radphys_dll_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(radphys_dll_host PRIVATE radphys)

# The DLL's export and import tables.
add_test(NAME windows_dll_exports
  COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:radphys> -DOBJDUMP=${CMAKE_OBJDUMP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_dll_exports.cmake)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME windows_dll_host COMMAND radphys_dll_host $<TARGET_FILE_NAME:radphys>
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME windows_unit_tests COMMAND radphys_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
