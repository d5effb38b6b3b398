# The gSOAP client of the ONVIF services, generated into the build folder from the ONVIF
# WSDL/XSD set (never committed, never copied into the source tree).
#
# Generation runs at configure time (a few seconds) and again only when the set, the script
# or the type edits change. The generated serializers are ~16 MB of C++: they are compiled
# once into one object library, at -O0 without debug information and without the sanitizer
# instrumentation of the rest of the build (they are machine-written and instrumenting them
# triples their compile time); our own code that calls them stays instrumented.
#
# The set is taken from ORVANE_ONVIF_DIR, from beside the clone, or fetched into the build
# folder once (onvif_set_choose.cmake); every file is checked against onvif_set/SHA256SUMS.
# Both settings may also come from the environment (the run command takes no -D); a -D
# value wins.
set(ORVANE_ONVIF_DIR "" CACHE PATH
  "Folder of the ONVIF WSDL/XSD set (with SHA256SUMS and typemap.dat); empty: the environment's ORVANE_ONVIF_DIR, \
../shared/onvif, ../../shared/onvif when private to the builder, else fetched into the build folder")
set(ORVANE_ONVIF_MIRROR "" CACHE STRING
  "Where a missing ONVIF set is fetched from: <mirror>/<repository>/<commit>/<path>; empty: \
the environment's ORVANE_ONVIF_MIRROR, else https://raw.githubusercontent.com")
include("${CMAKE_CURRENT_LIST_DIR}/onvif_set_choose.cmake")
# A build folder configured before the set could be fetched holds one of the two places.
set(_onvif_beside "${PROJECT_SOURCE_DIR}/../shared/onvif" "${PROJECT_SOURCE_DIR}/../../shared/onvif")
if(ORVANE_ONVIF_DIR IN_LIST _onvif_beside)
  set(ORVANE_ONVIF_DIR "" CACHE PATH "" FORCE)
endif()
orvane_choose_onvif_set(_onvif_set "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
# The set the client is generated from; the tests of the fetch make their mirror from it.
set_property(GLOBAL PROPERTY ORVANE_ONVIF_SET_DIR "${_onvif_set}")
find_program(ORVANE_WSDL2H wsdl2h)
find_program(ORVANE_SOAPCPP2 soapcpp2)
if(NOT ORVANE_WSDL2H OR NOT ORVANE_SOAPCPP2)
  message(FATAL_ERROR "wsdl2h/soapcpp2 not found: install the Debian packages gsoap and libgsoap-dev")
endif()
pkg_check_modules(GSOAPSSL REQUIRED gsoapssl++)
find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
find_package(ZLIB REQUIRED)

set(_gen_here "${CMAKE_CURRENT_LIST_DIR}")
set(_gen_out "${CMAKE_CURRENT_BINARY_DIR}/onvif_gsoap")
set(_gen_inputs "${_onvif_set}/SHA256SUMS" "${_onvif_set}/typemap.dat"
  "${_gen_here}/generate_client.sh" "${_gen_here}/apply_type_differences.py")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_gen_inputs})
set(_gen_key "")
foreach(_f IN LISTS _gen_inputs)
  file(SHA256 "${_f}" _h)
  string(APPEND _gen_key "${_h}")
endforeach()
set(_gen_stamp_key "")
if(EXISTS "${_gen_out}/key.txt" AND EXISTS "${_gen_out}/generated.stamp")
  file(READ "${_gen_out}/key.txt" _gen_stamp_key)
endif()
if(NOT _gen_stamp_key STREQUAL _gen_key)
  message(STATUS "Generating the ONVIF gSOAP client from ${_onvif_set}")
  execute_process(COMMAND sh "${_gen_here}/generate_client.sh" "${_onvif_set}" "${_gen_out}"
    RESULT_VARIABLE _gen_rc ERROR_VARIABLE _gen_err)
  if(NOT _gen_rc EQUAL 0)
    message(FATAL_ERROR "Generating the ONVIF gSOAP client failed:\n${_gen_err}")
  endif()
  file(WRITE "${_gen_out}/key.txt" "${_gen_key}")
endif()

file(GLOB _gen_sources "${_gen_out}/src/*.cpp")
set(_gsoap_plugin /usr/share/gsoap/plugin)
set(_gsoap_plugins ${_gsoap_plugin}/wsseapi.c ${_gsoap_plugin}/smdevp.c ${_gsoap_plugin}/mecevp.c
  ${_gsoap_plugin}/wsaapi.c ${_gsoap_plugin}/httpda.c ${_gsoap_plugin}/threads.c
  /usr/share/gsoap/custom/struct_timeval.c)
# The plug-ins include the generated C++ header, so they are C++ too.
set_source_files_properties(${_gsoap_plugins} PROPERTIES LANGUAGE CXX)

# namespace_table.cpp defines the one namespace table libgsoapssl++ looks up by name.
add_library(onvif_gsoap_objects OBJECT ${_gen_sources} ${_gsoap_plugins} "${_gen_here}/namespace_table.cpp")
# Replaces the inherited warning and sanitizer options (see above).
set_property(TARGET onvif_gsoap_objects PROPERTY COMPILE_OPTIONS -w -g0 -O0)
# Default visibility: libgsoapssl++ calls back into the generated fault and header
# serializers (soap_getfault, soap_putheader, ...) by name at run time.
set_target_properties(onvif_gsoap_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The same macros as libgsoapssl++ was built with: they change struct soap's layout.
target_compile_options(onvif_gsoap_objects PUBLIC ${GSOAPSSL_CFLAGS_OTHER})
target_include_directories(onvif_gsoap_objects SYSTEM PUBLIC "${_gen_out}/src" ${_gsoap_plugin}
  ${GSOAPSSL_INCLUDE_DIRS})
# libgsoapssl++ calls back into the generated serializers; a program that links the SDK's
# static library without using SOAP pulls none of them, so the library is linked only where
# something uses it.
target_link_libraries(onvif_gsoap_objects PUBLIC "-Wl,--push-state,--as-needed" ${GSOAPSSL_LINK_LIBRARIES}
  "-Wl,--pop-state" OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
set(ORVANE_ONVIF_GSOAP_DIR "${_gen_out}/src")
