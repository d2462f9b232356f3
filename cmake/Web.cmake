# The browser build (emcmake cmake ...): every library comes from the prefix that
# scripts/install-deps web builds from Debian's source packages; header-only libraries are used
# as Debian installs them, through a directory of links so that no host include path (and with
# it the host's C library) reaches the compiler.
set(GATECRASH_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Prefix of the browser build's libraries")
set(D "${GATECRASH_WEB_DEPS}")
if(NOT EXISTS "${D}/.complete")
  message(FATAL_ERROR "no browser libraries in ${D}: run scripts/install-deps web")
endif()

set(HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${HOST_HEADERS}")
foreach(dir nlohmann tweeny CLI)
  if(NOT EXISTS "${HOST_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${HOST_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS "${HOST_HEADERS}/stb")
  file(CREATE_LINK "/usr/include/stb" "${HOST_HEADERS}/stb" SYMBOLIC)
endif()

# What libc++ 13 lacks of C++20 (see src/compat/libcxx13).
set(COMPAT "${CMAKE_SOURCE_DIR}/src/compat/libcxx13")
add_compile_options(-fexceptions "SHELL:-include ${COMPAT}/compat.h" -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM "${COMPAT}")
add_link_options(-fexceptions)

add_library(gatecrash_deps INTERFACE)
target_include_directories(gatecrash_deps SYSTEM INTERFACE
  "${D}/include" "${D}/include/bullet" "${HOST_HEADERS}" "${HOST_HEADERS}/stb")
target_link_libraries(gatecrash_deps INTERFACE
  "${D}/lib/libSDL2.a" "${D}/lib/libBulletDynamics.a" "${D}/lib/libBulletCollision.a"
  "${D}/lib/libLinearMath.a" "${D}/lib/libsqlite3.a" idbfs.js nodefs.js)
add_library(gatecrash_cli INTERFACE)

# Assets are packed at /assets, the font next to them. The page's data file gets the font cut
# down to the glyphs the game draws (scripts/web/subset-font, Debian's fonttools: 709 kB -> about
# 30 kB) and no sandbox scenes, which no player opens; the test programs keep the whole font and
# every scene.
set(GATECRASH_ASSET_DIR "/assets")
set(WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set(WEB_FONT_SUBSET "${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf")
file(GLOB_RECURSE WEB_ASSET_JSON CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*.json")
add_custom_command(OUTPUT "${WEB_FONT_SUBSET}"
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/web/subset-font" "${WEB_FONT}" "${CMAKE_SOURCE_DIR}/assets" "${WEB_FONT_SUBSET}"
  DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web/subset-font" ${WEB_ASSET_JSON}
  COMMENT "The font cut down to the game's glyphs")
add_custom_target(web_font DEPENDS "${WEB_FONT_SUBSET}")
# Without these SDL's audio throws "autoResumeAudioContext is not defined". In a file: the
# names start with "$", which the build's shell would expand.
set(LIBRARY_FUNCS "${CMAKE_BINARY_DIR}/library-funcs.json")
file(WRITE "${LIBRARY_FUNCS}" "[\"$autoResumeAudioContext\", \"$dynCall\"]")
# SHELL: keeps CMake from merging the repeated option names.
set(WEB_FILES "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WEB_FONT}@${WEB_FONT}" "SHELL:--exclude-file *.md")
set(WEB_PAGE_FILES "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${WEB_FONT_SUBSET}@/assets/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--exclude-file *.md" "SHELL:--exclude-file *-sandbox.json")
set(WEB_LINK_FLAGS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=5MB
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${LIBRARY_FUNCS}"
  -sEXIT_RUNTIME=1 -sEXPORTED_RUNTIME_METHODS=ccall,FS,callMain
  "-sEXPORTED_FUNCTIONS=_main,_gc_web_state,_gc_web_set_hidden,_gc_web_resize,_gc_web_page_leaving")

# The engine and game tests that need neither a fork, a window nor the sqlite3 tool.
add_library(GTest::gtest STATIC IMPORTED)
set_target_properties(GTest::gtest PROPERTIES IMPORTED_LOCATION "${D}/lib/libgtest.a"
  INTERFACE_INCLUDE_DIRECTORIES "${D}/include")
add_library(GTest::gtest_main STATIC IMPORTED)
set_target_properties(GTest::gtest_main PROPERTIES IMPORTED_LOCATION "${D}/lib/libgtest_main.a")
add_library(GTest::gmock STATIC IMPORTED)
set_target_properties(GTest::gmock PROPERTIES IMPORTED_LOCATION "${D}/lib/libgmock.a")

set(GATECRASH_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page and its files go")

# The game as gatecrash.js + gatecrash.wasm + gatecrash.data, with the page around it.
function(gatecrash_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${GATECRASH_WEB_OUT}")
  target_link_options(${target} PRIVATE ${WEB_LINK_FLAGS} ${WEB_PAGE_FILES})
  add_dependencies(${target} web_font)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${WEB_FONT_SUBSET}")
  # Every build: the page's own files may change without a new link.
  add_custom_target(web_page ALL
    COMMAND "${CMAKE_SOURCE_DIR}/scripts/web/assemble" "${GATECRASH_WEB_OUT}"
    DEPENDS ${target} COMMENT "The page around the build")
endfunction()

# A test program for node: assets packed as in the game, no page.
function(gatecrash_web_test target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # -O0 at the link: the code is optimised when compiled; binaryen's passes over each of the
  # test programs would cost CI minutes and test nothing more.
  target_link_options(${target} PRIVATE -O0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=5MB -sEXIT_RUNTIME=1
    -sNODEJS_CATCH_EXIT=0 -sEXPORTED_RUNTIME_METHODS=FS,ENV ${WEB_FILES})
endfunction()
