# Runs vantor-notes on a fixture and on a missing file: text comes out of
# the first with status 0; the second gives one line and status 1.
execute_process(COMMAND ${TOOL} text ${DATA}/richedit_formatting.rtf
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Bold words")
    message(FATAL_ERROR "text: status ${rc}, output '${out}', errors '${err}'")
endif()
execute_process(COMMAND ${TOOL} html ${DATA}/richedit_formatting.rtf
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "<html" OR NOT out MATCHES "font-weight")
    message(FATAL_ERROR "html: status ${rc}")
endif()
execute_process(COMMAND ${TOOL} rtf ${DATA}/richedit_formatting.rtf
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^\\{\\\\rtf1\\\\ansi\\\\ansicpg1252")
    message(FATAL_ERROR "rtf: status ${rc}, output '${out}'")
endif()
execute_process(COMMAND ${TOOL} text ${DATA}/no-such-file.rtf
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REGEX MATCHALL "\n" lines "${err}")
list(LENGTH lines count)
if(NOT rc EQUAL 1 OR NOT count EQUAL 1 OR NOT err MATCHES "no-such-file.rtf")
    message(FATAL_ERROR "missing file: status ${rc}, errors '${err}'")
endif()

# Anything but a regular file is refused at once, never read until memory
# runs out or a writer comes: a device and a FIFO nobody writes to.
set(fifo ${WORK}/notes.fifo)
file(REMOVE ${fifo})
execute_process(COMMAND mkfifo ${fifo})
foreach(special /dev/zero ${fifo})
    foreach(mode text html)
        execute_process(COMMAND ${TOOL} ${mode} ${special}
            OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 20)
        if(NOT rc EQUAL 1 OR NOT err MATCHES "not a regular file")
            message(FATAL_ERROR "${mode} ${special}: status ${rc}, errors '${err}'")
        endif()
    endforeach()
endforeach()
file(REMOVE ${fifo})
