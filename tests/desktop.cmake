# Desktop backend tests: the unit tests link the SDL backend; the end-to-end test runs the real
# binary under a virtual X server.
file(GLOB SDL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_sdl_*.cpp)
foreach(src ${SDL_TEST_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE fishery_sdl)
  endif()
endforeach()

add_test(NAME desktop_xvfb_e2e
         COMMAND ${CMAKE_SOURCE_DIR}/tests/xvfb_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_xvfb_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)

add_test(NAME desktop_xvfb_window_manager
         COMMAND ${CMAKE_SOURCE_DIR}/tests/xvfb_wm.sh ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_xvfb_window_manager PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
