# The desktop entry: its option parsing and data search are tested from src/main.cpp itself
# (without its main), and the real binary by a shell test.
if(TARGET test_entry)
  target_sources(test_entry PRIVATE ${CMAKE_SOURCE_DIR}/src/main.cpp)
  target_compile_definitions(test_entry PRIVATE FISHERY_ENTRY_NO_MAIN ${FISHERY_ENTRY_DEFINITIONS})
  target_link_libraries(test_entry PRIVATE fishery_sdl)
endif()
add_test(NAME desktop_entry_cli COMMAND ${CMAKE_SOURCE_DIR}/tests/entry_cli.sh ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_entry_cli PROPERTIES TIMEOUT 120)
