# run_cli(<arguments>...) runs the radphys command (${CLI}) and leaves its
# standard output in `out`, its standard error in `err` and its exit code in
# `rc` for the calling CLI test script.
function(run_cli)
  execute_process(COMMAND ${CLI} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()
