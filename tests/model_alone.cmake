# The model links with its random generator alone: no screen, host, font or window table.
add_executable(model_alone ${CMAKE_SOURCE_DIR}/tests/model_alone.cpp)
target_link_libraries(model_alone PRIVATE fishery_model GTest::gtest GTest::gtest_main)
gtest_discover_tests(model_alone DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 600)
