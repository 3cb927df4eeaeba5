# Common flags for every target of the project.
add_library(vek_options INTERFACE)
target_compile_options(vek_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(vek_options INTERFACE ${CMAKE_SOURCE_DIR})
if(VEK_SANITIZE)
  target_compile_options(vek_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(vek_options INTERFACE -fsanitize=address,undefined)
  # Executables only: libraries stay loaded until exit so that leak reports can name them.
  set(vek_is_executable "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  target_sources(vek_options INTERFACE "$<${vek_is_executable}:${CMAKE_SOURCE_DIR}/cmake/KeepLibrariesLoaded.c>")
  target_link_options(vek_options INTERFACE "$<${vek_is_executable}:LINKER:--export-dynamic-symbol=dlclose>")
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a unity batch every source file is an included one, and GCC then warns of each class that
  # uses a type of its file's anonymous namespace: harmless, as each file is in one batch only.
  target_compile_options(vek_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# vek_library(NAME [DEPS dep...]): one static library from every .cpp of the calling folder.
function(vek_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    # A folder whose code has not landed yet still links as a (empty) library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// ${name} has no code yet.\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC vek_options ${ARG_DEPS})
endfunction()

# vek_test(AREA [DEPS dep...]): one GoogleTest binary from every .cpp of tests/AREA,
# registered with CTest under the area's label. Tests run headless, from any
# working folder (tests/TestEnvironment.cpp).
function(vek_test area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${area})
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/TestEnvironment.cpp)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEK_TEST_OUTPUT_DIR})
  # The paths the tests read, fixed at build time; the environment may override them.
  target_compile_definitions(${target} PRIVATE
    VEK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEK_TEST_PROGRAM_DIR="${CMAKE_BINARY_DIR}/bin"
    VEK_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${target} PRIVATE vek_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Every test file starts with the same heavy headers: parsing them once per binary instead of
  # once per file takes about a fifth off a cold build.
  # (C++ only: the sanitizer tree adds a C file to every executable.)
  set(headers gtest/gtest.h gmock/gmock.h
    algorithm cstdint filesystem fstream functional memory string vector)
  list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
  target_precompile_headers(${target} PRIVATE ${headers})
  # Test bodies are mostly expanded assertion macros: optimising them fully doubles their compile
  # time and finds nothing more; the code under test keeps the tree's level. -Og keeps them easy
  # to step through; under the sanitizers -O0 is cheaper still.
  if(VEK_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
  endif()
  add_test(NAME ${area} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${area} PROPERTIES LABELS ${area})
endfunction()

# The whole engine: its top library, which brings every library below it.
add_library(vek_engine INTERFACE)
target_link_libraries(vek_engine INTERFACE engine_app)
