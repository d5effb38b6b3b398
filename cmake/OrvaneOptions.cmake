# Build options shared by every target of the project.

option(ORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ORVANE_WERROR "Treat warnings as errors" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)
if(ORVANE_WERROR)
  add_compile_options(-Werror)
endif()

if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds each listed sub-folder that holds a CMakeLists.txt. Folders of deliverables that
# have not been started yet are simply absent.
macro(orvane_add_subdirectories)
  foreach(_orvane_dir ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_orvane_dir}/CMakeLists.txt")
      add_subdirectory(${_orvane_dir})
    endif()
  endforeach()
endmacro()

# Hides every symbol of a shared library or plug-in but the ones its sources mark for export.
function(orvane_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Registers a test executable with ctest. Widget tests run offscreen; SDL never opens a
# real audio device in tests.
function(orvane_add_test target)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    TIMEOUT 300)
endfunction()

# Collects the C++ sources and Qt resource files of a folder and its sub-folders. Used for
# the main program's subsystem folders, where several developers add files side by side.
function(orvane_collect_sources out_var dir)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS
    "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.c" "${dir}/*.qrc" "${dir}/*.ui")
  set(${out_var} ${_found} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test_*.cpp file of the calling folder, linked with the
# given libraries and registered with ctest.
function(orvane_add_gtests_in_dir prefix)
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp")
  file(GLOB _support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/support/*.h")
  foreach(_src ${_tests})
    get_filename_component(_name "${_src}" NAME_WE)
    set(_target "${prefix}_${_name}")
    add_executable(${_target} "${_src}" ${_support})
    target_include_directories(${_target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${_target} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
    orvane_add_test(${_target})
  endforeach()
endfunction()
