# Fetches the ONVIF WSDL/XSD set from where it is published, for a machine that has no copy
# of its own. onvif_set/sources.txt names each file's repository, commit and path there;
# every file is checked against onvif_set/SHA256SUMS before the set is used, and the set
# appears at its folder only once it is complete and checked (nothing half-fetched is ever
# taken for a set). Only data is kept in the project: the two lists and our typemap
# additions; the files themselves are never committed.
#
#   include(): orvane_fetch_onvif_set(<folder> <base URL> <gSOAP's stock typemap.dat>)
#   script:    cmake -DDEST=<folder> -DBASE=<base URL> [-DSTOCK_TYPEMAP=<file>] -P fetch_onvif_set.cmake
# A file is fetched from <base URL>/<repository>/<commit>/<path in the repository>; with
# https://raw.githubusercontent.com that is the published file, with file:///<folder> a mirror
# laid out the same way.
cmake_minimum_required(VERSION 3.17)

# A path of the lists names a file inside the set: relative, no "." or ".." part, no empty
# part. Anything else would write (when fetched) or read (when checked) outside the set.
function(_orvane_onvif_list_path list path)
  if(path MATCHES "^/" OR path MATCHES "\\\\" OR path MATCHES "(^|/)\\.\\.?(/|$)" OR path MATCHES "//"
     OR path MATCHES "/$" OR path STREQUAL "")
    message(FATAL_ERROR "${list}: the path '${path}' is refused: a path of the set is relative, "
      "without '.' or '..' parts")
  endif()
endfunction()

# Reads the two lists into <prefix>_paths, <prefix>_hash_<n>, <prefix>_url_<n> (n counts the
# paths); stops when they do not describe the same files.
function(_orvane_onvif_set_lists data base prefix)
  file(STRINGS "${data}/SHA256SUMS" _sums)
  set(_paths "")
  set(_n 0)
  foreach(_line IN LISTS _sums)
    set(_length 0)
    if(_line MATCHES "^([0-9a-f]+)  (.+)$")
      string(LENGTH "${CMAKE_MATCH_1}" _length)
    endif()
    if(NOT _length EQUAL 64)
      message(FATAL_ERROR "${data}/SHA256SUMS: not a checksum line: '${_line}'")
    endif()
    _orvane_onvif_list_path("${data}/SHA256SUMS" "${CMAKE_MATCH_2}")
    set(_hash_of_${CMAKE_MATCH_2} "${CMAKE_MATCH_1}")
    list(APPEND _paths "${CMAKE_MATCH_2}")
  endforeach()
  file(STRINGS "${data}/sources.txt" _sources)
  foreach(_line IN LISTS _sources)
    if(_line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    separate_arguments(_parts UNIX_COMMAND "${_line}")
    list(LENGTH _parts _count)
    if(NOT _count EQUAL 4)
      message(FATAL_ERROR "${data}/sources.txt: not '<path> <repository> <commit> <path>': '${_line}'")
    endif()
    list(GET _parts 0 _path)
    list(GET _parts 1 _repository)
    list(GET _parts 2 _commit)
    list(GET _parts 3 _source)
    _orvane_onvif_list_path("${data}/sources.txt" "${_path}")
    _orvane_onvif_list_path("${data}/sources.txt" "${_repository}/${_commit}/${_source}")
    if(NOT DEFINED _hash_of_${_path})
      message(FATAL_ERROR "${data}/sources.txt names ${_path}, which SHA256SUMS has no checksum for")
    endif()
    set(_url_of_${_path} "${base}/${_repository}/${_commit}/${_source}")
  endforeach()
  foreach(_path IN LISTS _paths)
    if(NOT DEFINED _url_of_${_path} AND NOT _path STREQUAL "typemap.dat")
      message(FATAL_ERROR "${data}/sources.txt does not say where ${_path} is published")
    endif()
    set(${prefix}_hash_${_n} "${_hash_of_${_path}}" PARENT_SCOPE)
    set(${prefix}_url_${_n} "${_url_of_${_path}}" PARENT_SCOPE)
    math(EXPR _n "${_n} + 1")
  endforeach()
  set(${prefix}_paths "${_paths}" PARENT_SCOPE)
endfunction()

# True in <out> when <folder> holds every file of the lists with its checksum.
function(_orvane_onvif_set_complete folder data prefix out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${folder}/SHA256SUMS")
    return()
  endif()
  file(SHA256 "${folder}/SHA256SUMS" _theirs)
  file(SHA256 "${data}/SHA256SUMS" _ours)
  if(NOT _theirs STREQUAL _ours)
    return()
  endif()
  set(_n 0)
  foreach(_path IN LISTS ${prefix}_paths)
    if(NOT EXISTS "${folder}/${_path}")
      return()
    endif()
    file(SHA256 "${folder}/${_path}" _hash)
    if(NOT _hash STREQUAL "${${prefix}_hash_${_n}}")
      return()
    endif()
    math(EXPR _n "${_n} + 1")
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# What a machine without network can do, for the errors that stop a configure.
set(ORVANE_ONVIF_WAYS_OUT "Without network, name a copy of the set with ORVANE_ONVIF_DIR=<folder>, \
or a mirror laid out as <mirror>/<repository>/<commit>/<path> with ORVANE_ONVIF_MIRROR=<URL>: \
either in the environment (ORVANE_ONVIF_DIR=<folder> ./scripts/run.sh) or as -D<name>=<value> to cmake.")

# Stops the configure unless <folder> holds every file of the project's list, each with its
# checksum, only those files in wsdl/ and external/ (what the client is generated from), and
# the project's list itself as its SHA256SUMS. The first difference is named.
function(orvane_check_onvif_set folder)
  set(_data "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/onvif_set")
  _orvane_onvif_set_lists("${_data}" "" _set)
  set(_n 0)
  foreach(_path IN LISTS _set_paths)
    if(NOT EXISTS "${folder}/${_path}" OR IS_DIRECTORY "${folder}/${_path}")
      message(FATAL_ERROR "The ONVIF set at ${folder} lacks its file ${_path} (${_data}/SHA256SUMS)")
    endif()
    file(SHA256 "${folder}/${_path}" _hash)
    if(NOT _hash STREQUAL "${_set_hash_${_n}}")
      message(FATAL_ERROR "The ONVIF set at ${folder}: its file ${_path} does not match the project's "
        "checksum: SHA-256 ${_hash}, expected ${_set_hash_${_n}} (${_data}/SHA256SUMS)")
    endif()
    math(EXPR _n "${_n} + 1")
  endforeach()
  file(GLOB_RECURSE _present LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/wsdl/*" "${folder}/external/*")
  foreach(_path IN LISTS _present)
    if(NOT _path IN_LIST _set_paths)
      message(FATAL_ERROR "The ONVIF set at ${folder} holds ${_path}, which the project's list "
        "(${_data}/SHA256SUMS) does not name")
    endif()
  endforeach()
  file(SHA256 "${folder}/SHA256SUMS" _theirs)
  file(SHA256 "${_data}/SHA256SUMS" _ours)
  if(NOT _theirs STREQUAL _ours)
    message(FATAL_ERROR "The ONVIF set at ${folder}: its SHA256SUMS differs from the project's "
      "(${_data}/SHA256SUMS)")
  endif()
endfunction()

function(orvane_fetch_onvif_set folder base stock_typemap)
  set(_data "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/onvif_set")
  string(REGEX REPLACE "/+$" "" base "${base}")
  _orvane_onvif_set_lists("${_data}" "${base}" _set)
  _orvane_onvif_set_complete("${folder}" "${_data}" _set _complete)
  if(_complete)
    return()
  endif()
  message(STATUS "Fetching the ONVIF WSDL/XSD set from ${base} into ${folder}")
  set(_part "${folder}.part")
  file(REMOVE_RECURSE "${_part}")
  set(_n 0)
  foreach(_path IN LISTS _set_paths)
    set(_file "${_part}/${_path}")
    if(_path STREQUAL "typemap.dat")
      # gSOAP's own table with the prefixes and members the ONVIF client needs added.
      if(NOT EXISTS "${stock_typemap}")
        message(FATAL_ERROR "The ONVIF set's typemap.dat is made from gSOAP's ${stock_typemap}, "
          "which is missing: install the Debian package gsoap")
      endif()
      set(_from "${stock_typemap} and ${_data}/typemap_additions.dat")
      configure_file("${stock_typemap}" "${_file}" COPYONLY)
      file(READ "${_data}/typemap_additions.dat" _additions)
      file(APPEND "${_file}" "${_additions}")
    else()
      set(_from "${_set_url_${_n}}")
      file(DOWNLOAD "${_from}" "${_file}" STATUS _status TIMEOUT 120 INACTIVITY_TIMEOUT 60 TLS_VERIFY ON)
      list(GET _status 0 _code)
      if(NOT _code EQUAL 0)
        list(GET _status 1 _reason)
        file(REMOVE_RECURSE "${_part}")
        message(FATAL_ERROR "The ONVIF set's file ${_path} could not be fetched from ${_from}: ${_reason}. "
          "${ORVANE_ONVIF_WAYS_OUT}")
      endif()
    endif()
    file(SHA256 "${_file}" _hash)
    if(NOT _hash STREQUAL "${_set_hash_${_n}}")
      file(REMOVE_RECURSE "${_part}")
      message(FATAL_ERROR "The ONVIF set's file ${_path} (from ${_from}) does not match its checksum: "
        "SHA-256 ${_hash}, expected ${_set_hash_${_n}} (${_data}/SHA256SUMS)")
    endif()
    math(EXPR _n "${_n} + 1")
  endforeach()
  configure_file("${_data}/SHA256SUMS" "${_part}/SHA256SUMS" COPYONLY)
  file(REMOVE_RECURSE "${folder}")
  file(RENAME "${_part}" "${folder}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEST OR NOT BASE)
    message(FATAL_ERROR "usage: cmake -DDEST=<folder> -DBASE=<base URL> [-DSTOCK_TYPEMAP=<file>] -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  if(NOT STOCK_TYPEMAP)
    set(STOCK_TYPEMAP /usr/share/gsoap/WS/typemap.dat)
  endif()
  orvane_fetch_onvif_set("${DEST}" "${BASE}" "${STOCK_TYPEMAP}")
endif()
