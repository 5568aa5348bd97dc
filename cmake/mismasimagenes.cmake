# ctest -P script of a cross build: the pictures in its resources/recursos/ are those of the host
# build it took its generators from, file for file and byte for byte.
#   -DESTA=<this build's recursos> -DHOST=<the host build's recursos>
file(GLOB nombres RELATIVE "${HOST}" "${HOST}/*.bmp")
file(GLOB propios RELATIVE "${ESTA}" "${ESTA}/*.bmp")
list(LENGTH nombres n)
if(n EQUAL 0)
  message(FATAL_ERROR "no pictures in ${HOST}")
endif()
list(SORT nombres)
list(SORT propios)
if(NOT nombres STREQUAL propios)
  message(FATAL_ERROR "the two builds draw different sets of pictures:\n${nombres}\n${propios}")
endif()
foreach(nombre ${nombres})
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${ESTA}/${nombre}" "${HOST}/${nombre}"
                  RESULT_VARIABLE distinto)
  if(distinto)
    message(FATAL_ERROR "${nombre} differs between ${ESTA} and ${HOST}")
  endif()
endforeach()
message(STATUS "${n} pictures, the same in both builds")
