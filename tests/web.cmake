# Browser backend: its input tables are tested in the native build against the desktop's. The
# page itself is built by ./web.sh and tested in Chromium by scripts/web-test.sh.
if(TARGET test_web_keys)
  target_sources(test_web_keys PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/web_keys.cpp)
  target_link_libraries(test_web_keys PRIVATE fishery_sdl)
endif()
