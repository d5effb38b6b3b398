# The fetch of the ONVIF set, without network: a mirror laid out as the published sources
# (<mirror>/<repository>/<commit>/<path>) is made from the set the build uses, and the fetch
# is pointed at it with file:// URLs. Then the choice of the set (onvif_set_choose.cmake, the
# configure's own step) in laid-out folders: a set beside the clone is checked file by file,
# a set two folders up is taken only from a place private to the builder, and both settings
# come from the environment when no -D value is given.
#   cmake -DSET=<the build's set> -DFETCH=<fetch_onvif_set.cmake> -DWORK=<scratch folder> -P test_onvif_set_fetch.cmake
cmake_minimum_required(VERSION 3.17)
foreach(_v SET FETCH WORK)
  if(NOT ${_v})
    message(FATAL_ERROR "test_onvif_set_fetch: -D${_v}=... missing")
  endif()
endforeach()
get_filename_component(_gen "${FETCH}" DIRECTORY)
set(_data "${_gen}/onvif_set")
set(_choose "${_gen}/onvif_set_choose.cmake")
set(_failures 0)

function(fail text)
  message(SEND_ERROR "FAIL: ${text}")
endfunction()

# The mirror: every published file of the set at its source's place.
function(make_mirror mirror)
  file(REMOVE_RECURSE "${mirror}")
  file(STRINGS "${_data}/sources.txt" _sources)
  foreach(_line IN LISTS _sources)
    if(_line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    separate_arguments(_parts UNIX_COMMAND "${_line}")
    list(GET _parts 0 _path)
    list(GET _parts 1 _repository)
    list(GET _parts 2 _commit)
    list(GET _parts 3 _source)
    configure_file("${SET}/${_path}" "${mirror}/${_repository}/${_commit}/${_source}" COPYONLY)
  endforeach()
endfunction()

# Runs the fetch into <dest> from <base>; <rc> and <output> (stdout and stderr) come back.
function(fetch dest base rc output)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DDEST=${dest} -DBASE=${base} -P "${FETCH}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  set(${rc} "${_rc}" PARENT_SCOPE)
  set(${output} "${_out}" PARENT_SCOPE)
endfunction()

# Every file of the checksum list is in <dest>, byte for byte the build's own.
function(expect_whole_set dest what)
  execute_process(COMMAND sha256sum --quiet -c SHA256SUMS WORKING_DIRECTORY "${dest}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0)
    fail("${what}: the fetched set does not pass its checksums:\n${_out}")
  endif()
  file(STRINGS "${_data}/SHA256SUMS" _sums)
  list(LENGTH _sums _count)
  if(_count LESS 29)
    fail("${what}: the checksum list holds ${_count} files")
  endif()
  foreach(_line IN LISTS _sums)
    string(REGEX REPLACE "^[0-9a-f]+  " "" _path "${_line}")
    if(NOT EXISTS "${dest}/${_path}")
      fail("${what}: ${_path} is missing")
      continue()
    endif()
    file(SHA256 "${dest}/${_path}" _got)
    file(SHA256 "${SET}/${_path}" _want)
    if(NOT _got STREQUAL _want)
      fail("${what}: ${_path} differs from the build's set")
    endif()
  endforeach()
endfunction()

set(_mirror "${WORK}/mirror")
set(_base "file://${_mirror}")
file(REMOVE_RECURSE "${WORK}")
make_mirror("${_mirror}")

# The project's checksum list is the set's own.
file(SHA256 "${_data}/SHA256SUMS" _ours)
file(SHA256 "${SET}/SHA256SUMS" _theirs)
if(NOT _ours STREQUAL _theirs)
  fail("the project's SHA256SUMS differs from the set's at ${SET}")
endif()

# 1. From the mirror: the whole set, checked.
fetch("${WORK}/set" "${_base}" _rc _out)
if(NOT _rc EQUAL 0)
  fail("fetch from the mirror failed:\n${_out}")
else()
  expect_whole_set("${WORK}/set" "fetch from the mirror")
endif()
if(EXISTS "${WORK}/set.part")
  fail("the scratch folder set.part was left behind")
endif()

# 2. A whole set is kept: nothing is fetched (the source is unreachable).
fetch("${WORK}/set" "file://${WORK}/no-such-mirror" _rc _out)
if(NOT _rc EQUAL 0 OR _out MATCHES "Fetching")
  fail("a whole set was fetched again:\n${_out}")
endif()

# 3. A damaged file of a fetched set: the set is fetched again and whole afterwards.
file(APPEND "${WORK}/set/wsdl/ver10/deviceio.wsdl" "x")
fetch("${WORK}/set" "${_base}" _rc _out)
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "Fetching")
  fail("a damaged set was not fetched again:\n${_out}")
else()
  expect_whole_set("${WORK}/set" "fetch over a damaged set")
endif()

# 4. A mirror whose file differs from the published one, or lacks it: the fetch stops naming
# the file, and no set is left at the folder. One case per source kind (ONVIF's own
# repository, a vendored OASIS copy, a vendored W3C copy).
file(STRINGS "${_data}/sources.txt" _sources REGEX "^(wsdl/ver10/schema/onvif.xsd|external/docs.oasis-open.org/wsn/b-2.xsd|external/www.w3.org/2005/05/xmlmime) ")
list(LENGTH _sources _count)
if(NOT _count EQUAL 3)
  fail("sources.txt lacks one of the three files the cases change")
endif()
set(_case 0)
foreach(_line IN LISTS _sources)
  separate_arguments(_parts UNIX_COMMAND "${_line}")
  list(GET _parts 0 _path)
  list(GET _parts 1 _repository)
  list(GET _parts 2 _commit)
  list(GET _parts 3 _source)
  set(_copy "${_mirror}/${_repository}/${_commit}/${_source}")
  foreach(_damage changed missing)
    math(EXPR _case "${_case} + 1")
    make_mirror("${_mirror}")
    if(_damage STREQUAL "changed")
      file(READ "${_copy}" _text)
      string(REPLACE "<" "< " _text "${_text}")
      file(WRITE "${_copy}" "${_text}")
      set(_why "does not match its checksum")
    else()
      file(REMOVE "${_copy}")
      set(_why "could not be fetched")
    endif()
    set(_dest "${WORK}/bad${_case}")
    fetch("${_dest}" "${_base}" _rc _out)
    if(_rc EQUAL 0)
      fail("a mirror with ${_path} ${_damage} was taken")
    else()
      # CMake wraps its messages at spaces.
      string(REGEX REPLACE "[ \t\r\n]+" " " _flat "${_out}")
      string(FIND "${_flat}" "The ONVIF set's file ${_path} " _named)
      string(FIND "${_flat}" "${_why}" _said)
      if(_named LESS 0 OR _said LESS 0)
        fail("the refusal of ${_path} ${_damage} does not name the file and why:\n${_out}")
      endif()
    endif()
    if(EXISTS "${_dest}" OR EXISTS "${_dest}.part")
      fail("a refused fetch (${_path} ${_damage}) left files at ${_dest}")
    endif()
  endforeach()
endforeach()

# 5. A list path that is absolute or climbs out of the set is refused before anything is
# fetched or written, even when the mirror serves the file. The fetch script and its lists
# are copied so that the lists can be changed.
foreach(_bad "../escaped.txt" "wsdl/../../escaped.txt" "/escaped.txt")
  set(_copy "${WORK}/lists")
  file(REMOVE_RECURSE "${_copy}")
  file(COPY "${FETCH}" DESTINATION "${_copy}")
  file(COPY "${_data}" DESTINATION "${_copy}")
  file(WRITE "${_mirror}/evil/c0ffee/escaped.txt" "escaped\n")
  file(SHA256 "${_mirror}/evil/c0ffee/escaped.txt" _hash)
  file(APPEND "${_copy}/onvif_set/SHA256SUMS" "${_hash}  ${_bad}\n")
  file(APPEND "${_copy}/onvif_set/sources.txt" "${_bad} evil c0ffee escaped.txt\n")
  file(REMOVE_RECURSE "${WORK}/out")
  get_filename_component(_fetch_copy "${FETCH}" NAME)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DDEST=${WORK}/out/set -DBASE=${_base}
    -P "${_copy}/${_fetch_copy}" RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  string(REGEX REPLACE "[ \t\r\n]+" " " _flat "${_out}")
  string(FIND "${_flat}" "the path '${_bad}' is refused" _named)
  if(_rc EQUAL 0 OR _named LESS 0)
    fail("the list path ${_bad} was not refused by name:\n${_out}")
  endif()
  if(_out MATCHES "Fetching" OR EXISTS "${WORK}/out")
    fail("with the list path ${_bad} the fetch began:\n${_out}")
  endif()
  if(EXISTS "${WORK}/out/escaped.txt" OR EXISTS "${WORK}/escaped.txt" OR EXISTS "/escaped.txt")
    fail("the list path ${_bad} wrote outside the set")
  endif()
endforeach()

# The set as a folder of its own that a case may change (the build's set may be read-only).
function(copy_set to)
  file(REMOVE_RECURSE "${to}")
  file(MAKE_DIRECTORY "${to}")
  file(COPY "${SET}/SHA256SUMS" "${SET}/typemap.dat" "${SET}/wsdl" "${SET}/external" DESTINATION "${to}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
endfunction()

# Runs the choice for a clone at <clone> with the environment and -D values given as lists
# of NAME=value; <rc> and <output> (flattened) come back.
function(choose clone env defs rc output)
  set(_d "")
  foreach(_v IN LISTS defs)
    list(APPEND _d "-D${_v}")
  endforeach()
  file(MAKE_DIRECTORY "${clone}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=ORVANE_ONVIF_DIR --unset=ORVANE_ONVIF_MIRROR ${env}
    "${CMAKE_COMMAND}" "-DSOURCE_DIR=${clone}" "-DBINARY_DIR=${clone}-build" ${_d} -P "${_choose}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  string(REGEX REPLACE "[ \t\r\n]+" " " _out "${_out}")
  set(${rc} "${_rc}" PARENT_SCOPE)
  set(${output} "${_out}" PARENT_SCOPE)
endfunction()

function(expect_chosen rc output folder what)
  string(FIND "${output}" "ONVIF set: ${folder} " _at)
  if(NOT rc EQUAL 0 OR _at LESS 0)
    fail("${what}: the set at ${folder} was not the one chosen:\n${output}")
  endif()
endfunction()

function(expect_stop rc output text what)
  string(FIND "${output}" "${text}" _at)
  if(rc EQUAL 0 OR _at LESS 0)
    fail("${what}: the configure did not stop saying '${text}':\n${output}")
  endif()
endfunction()

set(_l "${WORK}/layout")
file(REMOVE_RECURSE "${_l}")
make_mirror("${_mirror}")

# 6. A set beside the clone: taken when it matches the project's list; with one byte of
# typemap.dat changed (and its own list made to agree) the configure stops naming the file.
copy_set("${_l}/b/shared/onvif")
choose("${_l}/b/clone" "" "" _rc _out)
expect_chosen("${_rc}" "${_out}" "${_l}/b/shared/onvif" "an unchanged set beside the clone")
file(READ "${_l}/b/shared/onvif/typemap.dat" _typemap)
string(REGEX REPLACE "^(.)" "#" _typemap "${_typemap}")
file(WRITE "${_l}/b/shared/onvif/typemap.dat" "${_typemap}")
file(SHA256 "${_l}/b/shared/onvif/typemap.dat" _hash)
file(STRINGS "${_l}/b/shared/onvif/SHA256SUMS" _sums)
list(TRANSFORM _sums REPLACE "^[0-9a-f]+  typemap.dat$" "${_hash}  typemap.dat")
list(JOIN _sums "\n" _sums)
file(WRITE "${_l}/b/shared/onvif/SHA256SUMS" "${_sums}\n")
choose("${_l}/b/clone" "" "" _rc _out)
expect_stop("${_rc}" "${_out}" "its file typemap.dat does not match the project's checksum"
  "typemap.dat changed beside the clone")
# A file the list does not name, put where the client is generated from.
copy_set("${_l}/b/shared/onvif")
file(WRITE "${_l}/b/shared/onvif/wsdl/extra.xsd" "<x/>")
choose("${_l}/b/clone" "" "" _rc _out)
expect_stop("${_rc}" "${_out}" "holds wsdl/extra.xsd, which the project's list" "an extra file beside the clone")

# 7. A set two folders up: taken only when no one else may write there. Made writable by
# others, it is passed over and the set is fetched, from the mirror the environment names.
copy_set("${_l}/u/shared/onvif")
file(CHMOD "${_l}" "${_l}/u" "${_l}/u/shared" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include("${_choose}")
_orvane_onvif_place_private("${_l}/u/shared/onvif" _why)
if(_why)
  # The build folder itself lies in a place others may write to.
  message(STATUS "test_onvif_set_fetch: the private case is not run: ${_why}")
else()
  choose("${_l}/u/a/clone" "" "" _rc _out)
  expect_chosen("${_rc}" "${_out}" "${_l}/u/shared/onvif" "a private set two folders up")
endif()
file(CHMOD "${_l}/u/shared" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
choose("${_l}/u/a/clone" "ORVANE_ONVIF_MIRROR=${_base}" "" _rc _out)
expect_chosen("${_rc}" "${_out}" "${_l}/u/a/clone-build/onvif_set" "a set two folders up that others may write to")
string(FIND "${_out}" "not used: others may write to ${_l}/u/shared" _said)
if(_said LESS 0)
  fail("passing over a set others may write to was not said:\n${_out}")
endif()

# 8. The settings from the environment, a -D value winning over it.
copy_set("${_l}/d/own")
choose("${_l}/d/clone" "ORVANE_ONVIF_DIR=${_l}/d/own" "" _rc _out)
expect_chosen("${_rc}" "${_out}" "${_l}/d/own" "ORVANE_ONVIF_DIR in the environment")
choose("${_l}/d/clone" "ORVANE_ONVIF_DIR=${_l}/d/none" "ORVANE_ONVIF_DIR=${_l}/d/own" _rc _out)
expect_chosen("${_rc}" "${_out}" "${_l}/d/own" "-DORVANE_ONVIF_DIR over the environment's")
choose("${_l}/d/clone" "ORVANE_ONVIF_DIR=${_l}/d/none" "" _rc _out)
expect_stop("${_rc}" "${_out}" "not found at '${_l}/d/none' (named by ORVANE_ONVIF_DIR in the environment"
  "a missing ORVANE_ONVIF_DIR")
choose("${_l}/d/clone2" "ORVANE_ONVIF_MIRROR=${_base}" "ORVANE_ONVIF_MIRROR=file://${WORK}/no-such-mirror" _rc _out)
expect_stop("${_rc}" "${_out}" "could not be fetched from file://${WORK}/no-such-mirror/" "-DORVANE_ONVIF_MIRROR over the environment's")
# A machine without network is told both ways out, and how to give them to the run command.
foreach(_way "ORVANE_ONVIF_DIR=<folder>" "ORVANE_ONVIF_MIRROR=<URL>" "in the environment"
             "ORVANE_ONVIF_DIR=<folder> ./scripts/run.sh" "-D<name>=<value>")
  expect_stop("${_rc}" "${_out}" "${_way}" "the error of a fetch that fails")
endforeach()

message(STATUS "test_onvif_set_fetch: done")
