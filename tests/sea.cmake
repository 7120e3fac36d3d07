# The shared sea's test links the model alone, whatever the rule for every test_*.cpp gave it.
if(TARGET test_sea)
  set_property(TARGET test_sea PROPERTY LINK_LIBRARIES fishery_model GTest::gtest GTest::gtest_main)
else()
  add_executable(test_sea ${CMAKE_SOURCE_DIR}/tests/test_sea.cpp)
  target_link_libraries(test_sea PRIVATE fishery_model GTest::gtest GTest::gtest_main)
  gtest_discover_tests(test_sea DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 600)
endif()
