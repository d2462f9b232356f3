# The desktop's libraries, all from Debian: the game's build and the fuzz build (tests/fuzz) both
# take them from here. Gives gatecrash_deps (the engine's) and gatecrash_cli (the app's).
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(SDL2 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BT REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The event uploader's HTTP on the desktop; the browser uses its own fetch.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(gatecrash_deps INTERFACE)
target_include_directories(gatecrash_deps SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
# FFmpeg: only its headers at build time; the video backends open its libraries when a clip
# is first opened or recorded (platform/video/AvLibs.h), so a run without one never loads them.
target_include_directories(gatecrash_deps SYSTEM INTERFACE ${FFMPEG_INCLUDE_DIRS})
target_compile_options(gatecrash_deps INTERFACE ${FFMPEG_CFLAGS_OTHER})
# libcurl likewise: opened at the first request (platform/net/CurlLib.h).
target_include_directories(gatecrash_deps SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_link_libraries(gatecrash_deps INTERFACE
  nlohmann_json::nlohmann_json SQLite::SQLite3 PkgConfig::BT PkgConfig::STB
  SDL2::SDL2 OpenGL::OpenGL OpenGL::EGL Threads::Threads ${CMAKE_DL_LIBS})
add_library(gatecrash_cli INTERFACE)
target_link_libraries(gatecrash_cli INTERFACE CLI11::CLI11)
