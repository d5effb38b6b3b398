# Build options shared by every target of the project.

option(ORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ORVANE_TSAN "Build with ThreadSanitizer; target orvane_tsan_tests builds the thread-heavy tests (ctest -L tsan)" OFF)
if(ORVANE_SANITIZE AND ORVANE_TSAN)
  message(FATAL_ERROR "ORVANE_SANITIZE and ORVANE_TSAN need build folders of their own")
endif()
option(ORVANE_WERROR "Treat warnings as errors" OFF)
# What exists only for tests (probe channels, clocks a test moves, counters, variables that
# steer the program) is compiled in only with this option, which a build with tests sets and
# the program's own build does not.
if(DEFINED ORVANE_BUILD_TESTS)
  set(_orvane_hooks_default ${ORVANE_BUILD_TESTS})
else()
  set(_orvane_hooks_default ON)
endif()
option(ORVANE_TEST_HOOKS "Compile in the seams that only tests use" ${_orvane_hooks_default})
if(ORVANE_TEST_HOOKS)
  add_compile_definitions(ORVANE_TEST_HOOKS=1)
endif()
# libFuzzer targets (clang only, in a build folder of their own): every source gets the
# fuzzer's coverage instrumentation, the fuzz targets link its driver.
option(ORVANE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(ORVANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ORVANE_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
if(ORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # clang links the sanitizers' runtime into executables only; the shared libraries (linked
  # with --no-undefined) take the shared runtime.
  add_link_options(-shared-libsan)
endif()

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

# What every test and benchmark under AddressSanitizer runs with. Leaks are checked at each
# process's exit. intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that
# malloc happens to place at one offset in its page for the header of a glibc older than 2.25
# and reads the words before it as that block's bounds; LeakSanitizer's stop-the-world tracer
# then crashes at exit ("Tracer caught signal 11") in a process whose threads used the
# thread-local storage of dlopen'ed libraries, and the test fails with no leak found. Dynamic
# TLS is then not scanned for pointers.
set(ORVANE_ASAN_OPTIONS "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")

if(ORVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The sanitizer builds link some four hundred test binaries, each carrying the instrumented
# libraries it uses; a third of such a binary is its table of relative relocations. Packed
# (DT_RELR), that table takes almost no room, and the build tree shrinks by a third on a
# disk that CI runs share. A linker or C library without the packed form keeps the plain one.
if(ORVANE_SANITIZE OR ORVANE_TSAN)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" ORVANE_LINKER_PACKS_RELOCATIONS)
  if(ORVANE_LINKER_PACKS_RELOCATIONS)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
endif()

# The tests of these folders run in the ThreadSanitizer build: the threads of the core
# libraries, the transport, the player manager, the facade, the ONVIF SDK, the cloud SDK and the simulated
# SDKs' listeners.
set(ORVANE_TSAN_TEST_DIRS "tests/Base/Nexcore" "tests/Base/Kelmar" "tests/Platform/Datarelay"
    "tests/Platform/DorvMPlayer" "tests/App/core" "tests/Base/SkyvaultPlatformSDK" "tests/Base/MirelSDK"
    "tests/Platform/sdk/simsupport" "tests/Platform/sdk/dhnetsdk" "tests/App/face/gateguard"
    "tests/Base/cloudsdk")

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
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=${ORVANE_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    TIMEOUT 300)
  if(ORVANE_TSAN)
    file(RELATIVE_PATH _dir "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    foreach(_tsan_dir ${ORVANE_TSAN_TEST_DIRS})
      if(_dir STREQUAL _tsan_dir OR _dir MATCHES "^${_tsan_dir}/")
        # Qt's locks made visible (see tests/tsan), Qt's own code not judged, and a report
        # fails the test.
        set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT
          "LD_PRELOAD=$<TARGET_FILE:orvane_qt_locks_for_tsan>"
          "TSAN_OPTIONS=ignore_noninstrumented_modules=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1:exitcode=66")
        set_property(TEST ${target} APPEND PROPERTY LABELS tsan)
        set_property(GLOBAL APPEND PROPERTY ORVANE_TSAN_TESTS ${target})
      endif()
    endforeach()
  endif()
endfunction()

# The ThreadSanitizer build's umbrella target: the thread-heavy tests, the preload and every
# library and plug-in they may load at run time.
function(orvane_add_tsan_target)
  get_property(_tests GLOBAL PROPERTY ORVANE_TSAN_TESTS)
  set(_libraries)
  set(_dirs "${PROJECT_SOURCE_DIR}")
  while(_dirs)
    list(POP_FRONT _dirs _d)
    get_property(_sub DIRECTORY "${_d}" PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
    get_property(_targets DIRECTORY "${_d}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t ${_targets})
      get_target_property(_type ${_t} TYPE)
      if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
        list(APPEND _libraries ${_t})
      endif()
    endforeach()
  endwhile()
  add_custom_target(orvane_tsan_tests)
  add_dependencies(orvane_tsan_tests orvane_qt_locks_for_tsan ${_tests} ${_libraries})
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
