# Packs an archive from the members given on the command line plus every file that meshgen
# wrote into MODEL_DIR (known only after the build step ran).
#   cmake -DQPKPACK=... -DOUT=... -DMEMBERS="a;b" -DMODEL_DIR=... -P pack_with_models.cmake
file(GLOB models LIST_DIRECTORIES false ${MODEL_DIR}/*)
list(FILTER models EXCLUDE REGEX "/stamp$")
list(SORT models)
list(FILTER MEMBERS EXCLUDE REGEX "/models.txt$")
execute_process(COMMAND ${QPKPACK} ${OUT} ${MEMBERS} ${models} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "qpkpack failed for ${OUT}")
endif()
