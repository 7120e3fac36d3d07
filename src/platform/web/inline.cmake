# Puts the program's JavaScript into the page in place of the marker. Inside an inline script
# "</script" would end it early; "<\/script" means the same in every JavaScript string.
file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "</SCRIPT" "<\\/SCRIPT" script "${script}")
string(FIND "${page}" "/*FISHERY_PROGRAM*/" at)
if(at LESS 0)
  message(FATAL_ERROR "${TEMPLATE} lacks the program marker")
endif()
string(REPLACE "/*FISHERY_PROGRAM*/" "${script}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
