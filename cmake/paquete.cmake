# Writes the update package of a build (cmake -P, run by the target klov_paquete):
#   -DVERSION=<version> -DSALIDA=<package .tgz> -DTRABAJO=<staging folder>
#   -DESTACION=<KLOVLinux> -DACTUALIZADOR=<ActKLOV> [-DSTRIP=<the target's strip program>]
# The package holds the descriptor (its version on line 0, then one file entry per line), the
# files it lists, and "leeme.txt" as its last member: the updater takes the appearance of
# "leeme.txt" in "Update/" for the end of the unpacking. The new updater travels as
# "ActKLOV_update", never over the running "ActKLOV"; the station puts it in place at its start.
foreach(var VERSION SALIDA TRABAJO ESTACION ACTUALIZADOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "paquete.cmake: ${var} missing")
  endif()
endforeach()

file(REMOVE_RECURSE "${TRABAJO}")
file(MAKE_DIRECTORY "${TRABAJO}")
file(COPY_FILE "${ESTACION}" "${TRABAJO}/KLOVLinux")
file(COPY_FILE "${ACTUALIZADOR}" "${TRABAJO}/ActKLOV_update")
file(CHMOD "${TRABAJO}/KLOVLinux" "${TRABAJO}/ActKLOV_update"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(STRIP)
  # The board gets the programs without their debugging information.
  execute_process(COMMAND "${STRIP}" --strip-debug "${TRABAJO}/KLOVLinux" "${TRABAJO}/ActKLOV_update"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "paquete.cmake: ${STRIP} failed (${rc})")
  endif()
endif()
file(WRITE "${TRABAJO}/descrip_install.txt" "${VERSION}\narch:KLOVLinux\narch:ActKLOV_update\n")
file(WRITE "${TRABAJO}/leeme.txt" "KLOV ${VERSION}\n")

get_filename_component(carpeta_salida "${SALIDA}" DIRECTORY)
file(MAKE_DIRECTORY "${carpeta_salida}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar czf "${SALIDA}.parcial" --format=gnutar --
          descrip_install.txt KLOVLinux ActKLOV_update leeme.txt
  WORKING_DIRECTORY "${TRABAJO}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "paquete.cmake: tar failed (${rc})")
endif()
file(RENAME "${SALIDA}.parcial" "${SALIDA}")
