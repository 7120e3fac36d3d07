# The Debian package made from this build, installed into a scratch root and played. Not from
# sanitizer builds, which nobody packages.
if(NOT FISHERY_SANITIZE)
  add_test(NAME package_deb_e2e COMMAND ${CMAKE_SOURCE_DIR}/tests/deb_e2e.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_deb_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
