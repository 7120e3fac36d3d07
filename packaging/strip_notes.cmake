# Run by CPack on its staging tree, after the install step has stripped the programs: also drops
# the sections that only name the compiler, as Debian's own packages do.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(f ${staged})
  if(f MATCHES "/bin/fishery-results$|/bin/fishery-server$|/libexec/fishery/fishery$")
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${f}
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "strip failed on ${f}")
    endif()
  endif()
endforeach()
