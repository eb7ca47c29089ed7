# Runs tavodump the way a user would and checks its output, files and exit codes.
# Called by ctest with TAVODUMP, DATA (the fixture folder), WORK (a scratch folder) and MODE.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(READ "${DATA}/realistic.dump" expected)

function(run_tavodump)
  execute_process(COMMAND "${TAVODUMP}" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect what actual wanted)
  if(NOT "${actual}" STREQUAL "${wanted}")
    message(FATAL_ERROR "${what}: got [${actual}], want [${wanted}]")
  endif()
endfunction()

if(MODE STREQUAL "dump")
  run_tavodump("${DATA}/realistic.htm")
  expect("exit code" "${rc}" 0)
  expect("dump" "${out}" "${expected}")
  expect("encoding on stderr" "${err}" "tavodump: encoding UTF-8\n")

elseif(MODE STREQUAL "write")
  # An existing OUT is replaced; what is written reads back to the same tree.
  file(WRITE "${WORK}/out.htm" "old contents")
  run_tavodump(--write "${WORK}/out.htm" "${DATA}/realistic.htm")
  expect("exit code of --write" "${rc}" 0)
  expect("dump of --write" "${out}" "${expected}")
  file(READ "${WORK}/out.htm" written)
  string(FIND "${written}" "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n<TITLE> Bookmarks</TITLE>\n" at)
  expect("header of the written file" "${at}" 0)
  run_tavodump("${WORK}/out.htm")
  expect("exit code reading the written file" "${rc}" 0)
  expect("dump of the written file" "${out}" "${expected}")
  file(GLOB left "${WORK}/*")
  expect("files left beside OUT" "${left}" "${WORK}/out.htm")

elseif(MODE STREQUAL "legacy")
  # A windows-1252 file: the dump shows characters, and --write gives back the same bytes
  # (the save times aside) with no META line added.
  run_tavodump(--write "${WORK}/out.htm" "${DATA}/legacy1252.htm")
  expect("exit code" "${rc}" 0)
  expect("encoding on stderr" "${err}" "tavodump: encoding windows-1252\n")
  string(FIND "${out}" "1\t0\tB\\xc3\\xbccher & Caf\\xc3\\xa9\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the folder's name is not shown as characters: [${out}]")
  endif()
  file(READ "${DATA}/legacy1252.htm" original HEX)
  file(READ "${WORK}/out.htm" written HEX)
  # ADD_DATE="1" is 4144445f444154453d223122 in hex; the digits of the save time differ.
  string(REGEX REPLACE "4144445f444154453d22(3[0-9])+22" "DATE" original "${original}")
  string(REGEX REPLACE "4144445f444154453d22(3[0-9])+22" "DATE" written "${written}")
  expect("bytes written back" "${written}" "${original}")

elseif(MODE STREQUAL "errors")
  run_tavodump()
  expect("exit code without arguments" "${rc}" 2)
  string(FIND "${err}" "usage:" at)
  expect("usage message" "${at}" 0)
  run_tavodump(--write "${WORK}/x.htm")
  expect("exit code with --write and no FILE" "${rc}" 2)

  run_tavodump("${WORK}/missing.htm")
  expect("exit code for a missing FILE" "${rc}" 1)
  expect("stdout for a missing FILE" "${out}" "")
  string(FIND "${err}" "missing.htm" at)
  if(at LESS 0)
    message(FATAL_ERROR "no message naming the missing file: [${err}]")
  endif()

  # OUT cannot be replaced (it is a folder): nothing is left behind, the folder stays.
  file(MAKE_DIRECTORY "${WORK}/folder.htm")
  file(WRITE "${WORK}/folder.htm/keep" "kept")
  run_tavodump(--write "${WORK}/folder.htm" "${DATA}/realistic.htm")
  expect("exit code when OUT cannot be replaced" "${rc}" 1)
  if(err STREQUAL "")
    message(FATAL_ERROR "no message when OUT cannot be replaced")
  endif()
  file(GLOB left "${WORK}/*")
  expect("files left beside an OUT that failed" "${left}" "${WORK}/folder.htm")
  file(READ "${WORK}/folder.htm/keep" kept)
  expect("contents of the folder OUT" "${kept}" "kept")

  run_tavodump(--write "${WORK}/no/such/folder/out.htm" "${DATA}/realistic.htm")
  expect("exit code when OUT's folder is missing" "${rc}" 1)

else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
