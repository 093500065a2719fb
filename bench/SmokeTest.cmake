# Runs the benchmark on a small corpus, some of its packages hard links to
# others: it must end well and print its figures, the ratio last.
execute_process(COMMAND ${BENCH} --count 20 --distinct 8 --rounds 1
  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "vorsk-bench ended with ${Result}\n${Output}\n${Errors}")
endif()
string(STRIP "${Output}" Output)
string(REPLACE "\n" ";" Lines "${Output}")
foreach(Line IN LISTS Lines)
  if(NOT Line MATCHES "^[a-z0-9_]+ [0-9]+(\\.[0-9]+)?( [A-Za-z]+)?$")
    message(FATAL_ERROR "not a figure: '${Line}'\n${Output}")
  endif()
endforeach()
list(GET Lines -1 Last)
if(NOT Last MATCHES "^intake_vs_floor [0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "the last line is not the ratio: '${Last}'\n${Output}")
endif()
foreach(Name floor_ms parallel_floor_ms process_floor_ms intake_ms event_loop_blocked_max_ms intake_vs_parallel_floor intake_vs_process_floor workers
    clear_list_ms sort_column_5_ms keystroke_ms rename_cleanup_ms rename_refused_batch_ms peak_rss_mb intake_peak_rss_mb
    marks_after_drop_ms keystroke_with_marks_ms)
  if(NOT Output MATCHES "(^|\n)${Name} ")
    message(FATAL_ERROR "no ${Name}\n${Output}")
  endif()
endforeach()

# The list commands alone, on a small list made up on the spot.
execute_process(COMMAND ${BENCH} --list-rows 50 --rounds 1
  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "vorsk-bench --list-rows ended with ${Result}\n${Output}\n${Errors}")
endif()
foreach(Name event_loop_blocked_max_ms list_overhead_bytes_per_row sort_column_5_ms sort_column_5_blocked_ms
    select_row_ms keystroke_ms toggle_checkbox_ms toggle_one_checkbox_ms remove_row_ms clear_list_ms
    delete_checked_rows_ms rename_cleanup_ms rename_refused_batch_ms rename_refused_batch_blocked_ms marks_reorder_ms)
  if(NOT Output MATCHES "(^|\n)${Name} [0-9]")
    message(FATAL_ERROR "no ${Name}\n${Output}")
  endif()
endforeach()

# A corpus of packages in the layout of today's editors reads as well: the
# benchmark stops when the floor reads no values or the intake another
# number of rows.
execute_process(COMMAND ${BENCH} --count 10 --rounds 1 --layout v4
  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "vorsk-bench --layout v4 ended with ${Result}\n${Output}\n${Errors}")
endif()

# A batch rename of a few files made up on the spot.
execute_process(COMMAND ${BENCH} --rename-files 20 --rounds 2
  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "vorsk-bench --rename-files ended with ${Result}\n${Output}\n${Errors}")
endif()
foreach(Name rename_batch_ms rename_batch_blocked_ms rename_bare_loop_ms rename_batch_vs_bare_loop)
  if(NOT Output MATCHES "(^|\n)${Name} [0-9]")
    message(FATAL_ERROR "no ${Name}\n${Output}")
  endif()
endforeach()
