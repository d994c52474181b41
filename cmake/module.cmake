# One module of the host, as every folder of src/ declares it:
#
#   sanvelora_module(<name>
#     [SOURCES <file>...]         the library sanvelora_<name>; without sources there is none (the
#                                 folder's code is compiled into the program itself)
#     [LINKS <target>...]         what the library and everything that links it uses
#     [PRIVATE_LINKS <target>...] what only the library uses
#     [TESTS <file>...]           the unit tests: the program <name>_tests, linked with the library
#     [TEST_LINKS <target>...]    what else the tests use
#     [TEST_PREFIX <prefix>]      how ctest names them, <prefix><suite>.<test>; <name>_ by default
#     [TEST_TIMEOUT <seconds>])   the limit of one test, 60 s by default
#
# The tests are built and discovered only with SANVELORA_BUILD_TESTS.
function(sanvelora_module name)
  cmake_parse_arguments(PARSE_ARGV 1 module "" "TEST_PREFIX;TEST_TIMEOUT"
                        "SOURCES;LINKS;PRIVATE_LINKS;TESTS;TEST_LINKS")
  if(module_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "sanvelora_module(${name}): unknown arguments ${module_UNPARSED_ARGUMENTS}")
  endif()

  if(module_SOURCES)
    add_library(sanvelora_${name} STATIC ${module_SOURCES})
    target_include_directories(sanvelora_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(sanvelora_${name} PUBLIC ${module_LINKS} PRIVATE ${module_PRIVATE_LINKS})
  elseif(module_LINKS OR module_PRIVATE_LINKS)
    message(FATAL_ERROR "sanvelora_module(${name}): links without sources")
  endif()

  if(SANVELORA_BUILD_TESTS AND module_TESTS)
    if(NOT module_TEST_PREFIX)
      set(module_TEST_PREFIX "${name}_")
    endif()
    if(NOT module_TEST_TIMEOUT)
      set(module_TEST_TIMEOUT 60)
    endif()
    add_executable(${name}_tests ${module_TESTS})
    target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/src)
    if(module_SOURCES)
      target_link_libraries(${name}_tests PRIVATE sanvelora_${name})
    endif()
    target_link_libraries(${name}_tests PRIVATE ${module_TEST_LINKS} GTest::gtest_main)
    gtest_discover_tests(${name}_tests TEST_PREFIX "${module_TEST_PREFIX}" DISCOVERY_TIMEOUT 30
                         PROPERTIES TIMEOUT ${module_TEST_TIMEOUT})
  endif()
endfunction()
