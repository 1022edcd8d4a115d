# Runs the example host on a recording and checks what it printed.
#  - with EXPECTED (the program's expected output of a sample): one line per
#    block, kind by kind, the first and last epoch, and the raw-epoch sink's
#    and message counts (one raw epoch and one PBN per position);
#  - with WEEK and EPOCHS: that the week reference dates a recording that
#    carries no week, so that EPOCHS epochs of that week come out.
execute_process(COMMAND ${HOST} ${MODULE} ${TYPE} ${SAMPLE} ${WEEK}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example host failed (${status}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${output}")
if(DEFINED WEEK)
  set(dated ${lines})
  list(FILTER dated INCLUDE REGEX "^obs ${WEEK} ")
  list(LENGTH dated count)
  if(NOT count EQUAL EPOCHS)
    message(FATAL_ERROR "${count} epochs of week ${WEEK}, ${EPOCHS} expected:\n${output}")
  endif()
  return()
endif()
file(READ ${EXPECTED} expected)
foreach(kind obs pos eph geph alm iono utc)
  string(REGEX MATCHALL "\"type\":\"${kind}\"" want "${expected}")
  set(got ${lines})
  list(FILTER got INCLUDE REGEX "^${kind}( |$)")
  list(LENGTH want want_count)
  list(LENGTH got got_count)
  if(NOT want_count EQUAL got_count)
    message(FATAL_ERROR "${kind}: ${got_count} blocks printed, ${want_count} expected")
  endif()
  set(${kind}_count ${want_count})
endforeach()
# The first and the last epoch: week and second as the program prints them.
string(REGEX MATCHALL "\"type\":\"obs\",(\"date\":\"[^\"]*\",)?\"week\":[0-9]+,\"sec\":[0-9.]+"
       epochs "${expected}")
list(GET epochs 0 first)
list(GET epochs -1 last)
foreach(epoch first last)
  string(REGEX REPLACE ".*\"week\":([0-9]+),\"sec\":([0-9.]+)" "\\1 \\2" time "${${epoch}}")
  string(REGEX REPLACE "^([0-9]+) ([0-9]+)$" "\\1 \\2.000" time "${time}")
  if(NOT output MATCHES "obs ${time} sats")
    message(FATAL_ERROR "the ${epoch} epoch (${time}) is missing from the host's output")
  endif()
endforeach()
# The controls and the sink, reached across the module boundary.
if(NOT errors MATCHES "([0-9]+) blocks, ([0-9]+) raw epochs, ([0-9]+) PBN messages")
  message(FATAL_ERROR "no counts from the host: ${errors}")
endif()
if(NOT CMAKE_MATCH_2 EQUAL pos_count OR NOT CMAKE_MATCH_3 EQUAL pos_count)
  message(FATAL_ERROR "raw epochs ${CMAKE_MATCH_2}, PBN ${CMAKE_MATCH_3}, positions ${pos_count}")
endif()
