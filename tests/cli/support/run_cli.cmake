# run_cli(<arguments>...) runs the radphys command (${CLI}) and leaves its
# standard output in `out`, its standard error in `err` and its exit code in
# `rc` for the calling CLI test script.
function(run_cli)
  execute_process(COMMAND ${CLI} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()

# check_cli_cases(<case>...): each case is "<exit code>|<regex>|<arg>,<arg>..."
# (the arguments follow the last "|", so the regex may use alternatives);
# the command runs with the arguments and must exit with the code, and its
# standard output followed by its standard error must match the regex. All
# failures are reported together.
function(check_cli_cases)
  set(failures "")
  foreach(case ${ARGN})
    string(FIND "${case}" "|" first)
    string(SUBSTRING "${case}" 0 ${first} expected_rc)
    math(EXPR rest_start "${first} + 1")
    string(SUBSTRING "${case}" ${rest_start} -1 rest)
    string(FIND "${rest}" "|" second REVERSE)  # the regex may hold "|"
    string(SUBSTRING "${rest}" 0 ${second} expected)
    math(EXPR args_start "${second} + 1")
    string(SUBSTRING "${rest}" ${args_start} -1 arguments)
    string(REPLACE "," ";" arguments "${arguments}")
    run_cli(${arguments})
    if(NOT rc EQUAL expected_rc OR NOT "${out}${err}" MATCHES "${expected}")
      string(APPEND failures "\nradphys ${arguments}\n  expected exit ${expected_rc} and /${expected}/\n"
                             "  got exit ${rc}:\n${out}${err}")
    endif()
  endforeach()
  if(failures)
    message(FATAL_ERROR "${failures}")
  endif()
endfunction()
