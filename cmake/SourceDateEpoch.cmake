# SOURCE_DATE_EPOCH, the time that every archive entry is dated with: as the caller set it, or
# else the time of the commit checked out in SOURCE_DIR, so that two builds of one commit give the
# same bytes. Outside a git checkout it stays unset; the caller says what that means.
#   randtable_date_from_commit(SOURCE_DIR)
function(randtable_date_from_commit source_dir)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    return()
  endif()
  execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    RESULT_VARIABLE result)
  if(result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endfunction()
