# Runs the fuzz target FUZZER for SECONDS over a fresh copy of the seed corpus
# SEEDS in the folder WORK, which it makes anew: the fuzzer adds the inputs it
# finds to its corpus, and the seeds in the repository stay as they are. Fails
# when the fuzzer stops on a finding; what it found is kept in WORK/findings/.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)
file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -artifact_prefix=${WORK}/findings/
          ${WORK}/corpus
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} stopped with ${result}; its finding is in ${WORK}/findings/")
endif()
