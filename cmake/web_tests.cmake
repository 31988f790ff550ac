# The rules' tests built for wasm and run under node. GoogleTest comes from
# Debian's googletest sources (what libgtest-dev is built from).
set(gtest_src /usr/src/googletest)
add_library(nubilo_web_gtest STATIC ${gtest_src}/googletest/src/gtest-all.cc ${gtest_src}/googlemock/src/gmock-all.cc
  ${gtest_src}/googletest/src/gtest_main.cc)
target_include_directories(nubilo_web_gtest SYSTEM PUBLIC ${gtest_src}/googletest/include ${gtest_src}/googlemock/include)
target_include_directories(nubilo_web_gtest PRIVATE ${gtest_src}/googletest ${gtest_src}/googlemock)
target_compile_definitions(nubilo_web_gtest PUBLIC GTEST_HAS_PTHREAD=0)

# The rules alone, as the desktop's world tests link them: no SDL, no page.
file(GLOB world_test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/world/*.cpp)
add_executable(world_tests_web ${world_test_srcs} ${world_srcs})
set_target_properties(world_tests_web PROPERTIES SUFFIX ".js")
target_compile_definitions(world_tests_web PRIVATE NUBILO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NUBILO_BUILD_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(world_tests_web PRIVATE nubilo_web_gtest)
target_link_options(world_tests_web PRIVATE -sALLOW_MEMORY_GROWTH -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
# Debian's node would need no flag; another's fetches the wasm by URL without it.
add_test(NAME world_tests_web COMMAND node --no-experimental-fetch ${CMAKE_CURRENT_BINARY_DIR}/world_tests_web.js)
