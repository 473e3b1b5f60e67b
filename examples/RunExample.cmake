# Runs the example program (PROGRAM) and fails unless it exits with 0 and names at least one
# page ("index.html (1234 bytes)").
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the example ended with status ${status}")
endif()
if(NOT out MATCHES "[A-Za-z0-9_.-]+\\.html? \\([0-9]+ bytes\\)")
  message(FATAL_ERROR "the example named no page")
endif()
