# Test programs that run under node on the browser build. Left out: folders whose tests start the
# game binary as a child process, fork, or call the sqlite3 tool, none of which exist there.
set(WEB_TEST_DIRS
  platform/core platform/data platform/physics platform/tween platform/scene platform/ui
  platform/audio game/level game/effects game/enemies game/player game/projectiles game/widgets
  game/state)
file(GLOB_RECURSE TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
list(FILTER TEST_SUPPORT_SOURCES EXCLUDE REGEX ".*/(RunGame|Processes)\\.cpp$")
add_library(gatecrash_test_support STATIC ${TEST_SUPPORT_SOURCES})
target_include_directories(gatecrash_test_support PUBLIC tests)
target_link_libraries(gatecrash_test_support PUBLIC gatecrash_deps)
set(WEB_TESTS "")
foreach(rel ${WEB_TEST_DIRS})
  file(GLOB srcs CONFIGURE_DEPENDS tests/${rel}/*.cpp)
  # It holds the browser's float printing against the desktop library's; here it is that library.
  list(FILTER srcs EXCLUDE REGEX ".*/shortest_float_test\\.cpp$")
  if(NOT srcs)
    continue()
  endif()
  string(REPLACE "/" "_" name "test_${rel}")
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE tests)
  target_compile_definitions(${name} PRIVATE GATECRASH_BINARY="" GATECRASH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(rel MATCHES "^platform")
    target_link_libraries(${name} PRIVATE gatecrash_platform gatecrash_test_support GTest::gmock GTest::gtest_main GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE gatecrash_app gatecrash_test_support GTest::gmock GTest::gtest_main GTest::gtest)
  endif()
  gatecrash_web_test(${name})
  list(APPEND WEB_TESTS ${name})
endforeach()
add_custom_target(web_tests DEPENDS ${WEB_TESTS})
