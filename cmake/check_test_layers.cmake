# Run by the test `test_link_layers`: prints what each test target links and fails on a line that
# shows an upward link (written by kelvora_check_test_layers at configure time).
file(STRINGS ${REPORT} lines)
list(LENGTH lines count)
file(STRINGS ${REPORT} upward REGEX "^UPWARD ")
foreach(line IN LISTS upward)
    message("${line}")
endforeach()
if(upward)
    message(FATAL_ERROR "test targets link libraries above the layer they test")
endif()
message("${count} test targets, none links above its layer")
