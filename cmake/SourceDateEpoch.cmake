# SOURCE_DATE_EPOCH, the time that every archive entry is dated with: as the caller set it, or
# else the time of the commit checked out in SOURCE_DIR, so that two builds of one commit give the
# same bytes. Outside a git checkout of its own (a source tarball, even one unpacked inside
# another repository) it stays unset.
#   randtable_date_from_commit(SOURCE_DIR)   sets it where it can; the caller says what else
#   randtable_require_date(SOURCE_DIR)       sets it, or stops with the reason
function(randtable_date_from_commit source_dir)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    return()
  endif()
  execute_process(COMMAND git -C "${source_dir}" rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    return()
  endif()
  file(REAL_PATH "${source_dir}" source_dir)
  file(REAL_PATH "${top}" top)
  if(NOT top STREQUAL source_dir)
    return()
  endif()
  execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    RESULT_VARIABLE result)
  if(result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endfunction()

function(randtable_require_date source_dir)
  randtable_date_from_commit("${source_dir}")
  if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    message(FATAL_ERROR "not a git checkout: set SOURCE_DATE_EPOCH")
  endif()
endfunction()
