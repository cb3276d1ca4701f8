# Helpers shared by every folder of the tree.

# Adds each listed subfolder that has a CMakeLists.txt.
function(ulbrek_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# The top folder of the current source folder ("platform", "engine", ...): the CTest label.
function(ulbrek_top_folder out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  set(${out} ${top} PARENT_SCOPE)
endfunction()

# Registers a CTest test running COMMAND..., labelled by its top folder, with the environment
# every test gets: the headless window system and where the build put programs and tools (and,
# in a sanitizer build, the leak reports that are not ours to mend: cmake/leak_suppressions.txt).
function(ulbrek_register_test name timeout env)
  ulbrek_top_folder(label)
  add_test(NAME ${name} COMMAND ${ARGN} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT timeout)
    set(timeout 300)
  endif()
  if(ULBREK_SANITIZE)
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/leak_suppressions.txt:print_suppressions=0")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${timeout}
    ENVIRONMENT "ULBREK_UI=headless;ULBREK_BIN=${ULBREK_BIN_DIR};ULBREK_TOOLS=${ULBREK_TOOLS_DIR};ULBREK_SOURCE=${PROJECT_SOURCE_DIR};ULBREK_BUILD=${CMAKE_BINARY_DIR};${env}")
endfunction()

# ulbrek_test(NAME SOURCES a.cpp ... [LIBS ...] [ENV K=V ...] [TIMEOUT s] [NO_GTEST_MAIN])
# One GoogleTest executable in build/tests, registered with CTest and labelled by its top folder.
function(ulbrek_test name)
  cmake_parse_arguments(T "NO_GTEST_MAIN" "TIMEOUT" "SOURCES;LIBS;ENV;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ULBREK_TESTS_DIR})
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  ulbrek_register_test(${name} "${T_TIMEOUT}" "${T_ENV}" ${name})
endfunction()

# ulbrek_script_test(NAME COMMAND cmd args... [ENV K=V ...]): a test that runs a command or script.
function(ulbrek_script_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;ENV;DEPENDS" ${ARGN})
  ulbrek_register_test(${name} "${T_TIMEOUT}" "${T_ENV}" ${T_COMMAND})
endfunction()

# An executable in DIR named OUTPUT_NAME (default: the target's name).
function(ulbrek_executable target dir)
  cmake_parse_arguments(P "" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${P_SOURCES})
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${target})
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME} RUNTIME_OUTPUT_DIRECTORY ${dir})
endfunction()

# A program of the suite: build/bin/NAME.
function(ulbrek_program target)
  ulbrek_executable(${target} ${ULBREK_BIN_DIR} ${ARGN})
endfunction()

# A shared library of the suite: build/bin/NAME.so, the name's letter case kept, no "lib" prefix.
function(ulbrek_shared_library target)
  cmake_parse_arguments(P "" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${P_SOURCES})
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  if(NOT P_OUTPUT_NAME)
    set(P_OUTPUT_NAME ${target})
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME} PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${ULBREK_BIN_DIR})
endfunction()

# A test tool or fixture builder: build/tools/NAME.
function(ulbrek_tool target)
  ulbrek_executable(${target} ${ULBREK_TOOLS_DIR} ${ARGN})
endfunction()

# Adds every subfolder that has a CMakeLists.txt (for folders whose parts come and go: tools,
# bench, fuzz, data).
function(ulbrek_all_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(dir IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      # Built in DIR.dir, so that a tool named like its folder can sit in build/tools.
      add_subdirectory(${dir} ${CMAKE_CURRENT_BINARY_DIR}/${dir}.dir)
    endif()
  endforeach()
endfunction()

# ulbrek_fuzz_target(NAME SOURCES ... LIBS ... SEEDS dir [RUNS n])
# A fuzz target defines LLVMFuzzerTestOneInput. With ULBREK_FUZZ (clang) it links libFuzzer;
# otherwise it links our own driver, which runs the seeds and a bounded number of mutations of
# them, and CTest runs it so every build keeps the target clean.
function(ulbrek_fuzz_target name)
  cmake_parse_arguments(F "" "SEEDS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(ULBREK_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE ulbrek_fuzz_driver)
    ulbrek_register_test(${name} 600 "" ${name} --runs ${F_RUNS} ${F_SEEDS})
  endif()
endfunction()
