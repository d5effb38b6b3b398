# Which ONVIF WSDL/XSD set the client is generated from. The first place that has one: the
# folder named by ORVANE_ONVIF_DIR (a -D value, else the environment's), ../shared/onvif
# beside the clone, ../../shared/onvif when that place is the builder's own (it and every
# folder above it belong to the builder or to root and no one else may write there: a clone
# made in a shared temporary folder would otherwise take a set any local user can put
# there); else the set is fetched into the build folder from ORVANE_ONVIF_MIRROR (a -D value,
# else the environment's, else where it is published). Whichever set it is, every file is
# checked against the project's list (onvif_set/SHA256SUMS) before it is used.
#
#   include(): orvane_choose_onvif_set(<out var> <source folder> <build folder>)
#   script:    cmake -DSOURCE_DIR=<folder> -DBINARY_DIR=<folder> [-DORVANE_ONVIF_DIR=<folder>]
#                    [-DORVANE_ONVIF_MIRROR=<URL>] -P onvif_set_choose.cmake
#              prints "ONVIF set: <folder>"
cmake_minimum_required(VERSION 3.17)
include("${CMAKE_CURRENT_LIST_DIR}/fetch_onvif_set.cmake")

set(ORVANE_ONVIF_PUBLISHED "https://raw.githubusercontent.com")

function(_orvane_onvif_set_here folder out)
  if(EXISTS "${folder}/SHA256SUMS" AND EXISTS "${folder}/typemap.dat" AND IS_DIRECTORY "${folder}/wsdl")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# <out> is empty when <folder> and every folder above it (as written and as resolved) belong
# to the builder or to root and are writable by their owner only; else it says why not.
function(_orvane_onvif_place_private folder out)
  execute_process(COMMAND id -u OUTPUT_VARIABLE _uid OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    set(${out} "the builder's user id is unknown" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(_written "${folder}" ABSOLUTE)
  get_filename_component(_resolved "${folder}" REALPATH)
  foreach(_p "${_written}" "${_resolved}")
    while(TRUE)
      execute_process(COMMAND stat -L -c "%u %a" "${_p}" OUTPUT_VARIABLE _st
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc ERROR_QUIET)
      if(NOT _rc EQUAL 0 OR NOT _st MATCHES "^([0-9]+) ([0-7]*)([0-7])([0-7])$")
        set(${out} "${_p} cannot be examined" PARENT_SCOPE)
        return()
      endif()
      set(_owner "${CMAKE_MATCH_1}")
      set(_group "${CMAKE_MATCH_3}")
      set(_other "${CMAKE_MATCH_4}")
      if(NOT _owner STREQUAL "0" AND NOT _owner STREQUAL _uid)
        set(${out} "${_p} belongs to user ${_owner}" PARENT_SCOPE)
        return()
      endif()
      math(EXPR _others_write "(${_group} | ${_other}) & 2")
      if(_others_write)
        set(${out} "others may write to ${_p}" PARENT_SCOPE)
        return()
      endif()
      get_filename_component(_up "${_p}" DIRECTORY)
      if(_up STREQUAL _p OR _up STREQUAL "")
        break()
      endif()
      set(_p "${_up}")
    endwhile()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# <value> of a setting: the -D (or cache) value when given, else the environment's, else
# <fallback>; <from> says where it came from.
function(_orvane_onvif_setting name fallback value from)
  if(NOT "${${name}}" STREQUAL "" AND NOT "${${name}}" STREQUAL "${fallback}")
    set(${value} "${${name}}" PARENT_SCOPE)
    set(${from} "-D${name}" PARENT_SCOPE)
  elseif(NOT "$ENV{${name}}" STREQUAL "")
    set(${value} "$ENV{${name}}" PARENT_SCOPE)
    set(${from} "${name} in the environment" PARENT_SCOPE)
  else()
    set(${value} "${fallback}" PARENT_SCOPE)
    set(${from} "" PARENT_SCOPE)
  endif()
endfunction()

function(orvane_choose_onvif_set out source_dir binary_dir)
  _orvane_onvif_setting(ORVANE_ONVIF_DIR "" _dir _dir_from)
  _orvane_onvif_setting(ORVANE_ONVIF_MIRROR "${ORVANE_ONVIF_PUBLISHED}" _mirror _mirror_from)
  set(_set "")
  if(_dir)
    get_filename_component(_dir "${_dir}" ABSOLUTE)
    _orvane_onvif_set_here("${_dir}" _found)
    if(NOT _found)
      message(FATAL_ERROR "The ONVIF WSDL/XSD set was not found at '${_dir}' (named by ${_dir_from}; "
        "it needs SHA256SUMS, typemap.dat, wsdl/ and external/). Name a folder that holds it with "
        "ORVANE_ONVIF_DIR in the environment or as -DORVANE_ONVIF_DIR=<folder>, or leave both "
        "empty to fetch the set (from ORVANE_ONVIF_MIRROR=<URL> when given).")
    endif()
    set(_set "${_dir}")
  else()
    set(_beside "${source_dir}/../shared/onvif")
    _orvane_onvif_set_here("${_beside}" _found)
    if(_found)
      get_filename_component(_set "${_beside}" ABSOLUTE)
    else()
      set(_above "${source_dir}/../../shared/onvif")
      _orvane_onvif_set_here("${_above}" _found)
      if(_found)
        _orvane_onvif_place_private("${_above}" _why)
        if(_why)
          get_filename_component(_above "${_above}" ABSOLUTE)
          message(STATUS "The ONVIF set at ${_above} is not used: ${_why}")
        else()
          get_filename_component(_set "${_above}" ABSOLUTE)
        endif()
      endif()
    endif()
    if(NOT _set)
      set(_set "${binary_dir}/onvif_set")
      orvane_fetch_onvif_set("${_set}" "${_mirror}" /usr/share/gsoap/WS/typemap.dat)
    endif()
  endif()
  orvane_check_onvif_set("${_set}")
  set(${out} "${_set}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR OR NOT BINARY_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<folder> -DBINARY_DIR=<folder> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  orvane_choose_onvif_set(_chosen "${SOURCE_DIR}" "${BINARY_DIR}")
  message(STATUS "ONVIF set: ${_chosen}")
endif()
