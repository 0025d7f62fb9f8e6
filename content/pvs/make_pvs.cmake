# Makes map 7's visibility files: the mission program runs the builder headless in a copy of
# the game directory (the script PVSBUILD types `pvs`, a scripted Escape stops it after the
# first cells), then pvsgen packs the working file. Outputs: OUT_PVZ and OUT_ALT.
# Variables: GAME_DIR, WORK, SCRIPT, VKXASM, QPKPACK, PVSGEN, OUT_PVZ, OUT_ALT, FRAMES (the idle
# turns after which the program is closed, should the script's victory not end it first).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB files LIST_DIRECTORIES false ${GAME_DIR}/*)
foreach(f ${files})
  get_filename_component(name ${f} NAME)
  string(TOUPPER ${name} upper)
  # An earlier build's visibility files would be read instead of built.
  if(NOT upper MATCHES "\\.(PVZ|PVW|ALT)$")
    file(COPY ${f} DESTINATION ${WORK})
  endif()
endforeach()

execute_process(COMMAND ${VKXASM} ${SCRIPT} ${WORK}/PVSBUILD.VKX RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vkxasm failed on ${SCRIPT}")
endif()
execute_process(COMMAND ${QPKPACK} ${WORK}/PVSBUILD.QPK PVSBUILD.VKX=${WORK}/PVSBUILD.VKX RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qpkpack failed on PVSBUILD.QPK")
endif()
# Escape (virtual key 27) every second from the third on: the builder looks at the keys after
# every cell, so the first Escape after the build began (at the script's first second, later
# on a slow machine) stops it; the ones before it only reach the game's menu.
set(keys "")
foreach(ms RANGE 3000 900000 1000)
  string(APPEND keys "${ms}ms key 27\n")
endforeach()
file(WRITE ${WORK}/input.txt "${keys}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
          QUARN_MAX_FRAMES=${FRAMES}
          QUARN_INPUT=${WORK}/input.txt ./quarn2.fun script pvsbuild
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 900)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/CITY7.PVW OR NOT EXISTS ${WORK}/CITY7.ALT)
  message(FATAL_ERROR "The visibility build of map 7 failed (${rc}): ${err}")
endif()
execute_process(COMMAND ${PVSGEN} ${WORK}/CITY7.PVW ${OUT_PVZ} RESULT_VARIABLE rc OUTPUT_VARIABLE packed)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pvsgen could not pack ${WORK}/CITY7.PVW")
endif()
file(COPY_FILE ${WORK}/CITY7.ALT ${OUT_ALT})
message(STATUS "CITY7.PVZ: ${packed}")
