# Run by the test `test_link_layers`: prints what each test target links and fails on a line that
# shows an upward link or include (written by kelvora_check_test_layers at configure time).
file(STRINGS ${REPORT} lines)
list(LENGTH lines count)
file(STRINGS ${REPORT} upward REGEX "^UPWARD ")
foreach(line IN LISTS upward)
    message("${line}")
endforeach()
if(upward)
    message(FATAL_ERROR "a test target links, or a source includes, a layer above its own")
endif()
message("${count} lines, no test links and no source includes above its layer")
