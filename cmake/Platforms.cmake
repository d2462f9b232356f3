# The platforms, the backend suffixes each builds and the rule that keeps the others' files out
# (SKIP_BACKEND_REGEX); the build and the fuzz targets both take them from here. Each piece that
# differs (window context, GL context, video, stored-file sync, the main loop, ...) has one file
# per backend, named by the piece and a backend suffix: WindowContextWeb.cpp, GlContextEgl.cpp,
# VideoDecoderFfmpeg.cpp. A platform lists the suffixes it builds; a file whose suffix only
# other platforms list is left out. Anything that links FFmpeg (decoder or encoder) must carry
# the Ffmpeg suffix and have a Web counterpart. A new platform adds its name and its suffixes
# here and its dependencies in the top CMakeLists.txt.
set(GATECRASH_PLATFORMS desktop web)
set(GATECRASH_BACKENDS_desktop Desktop Egl Ffmpeg)
set(GATECRASH_BACKENDS_web Web)
if(EMSCRIPTEN)
  set(GATECRASH_PLATFORM web CACHE STRING "The platform to build for")
else()
  set(GATECRASH_PLATFORM desktop CACHE STRING "The platform to build for")
endif()
set_property(CACHE GATECRASH_PLATFORM PROPERTY STRINGS ${GATECRASH_PLATFORMS})
if(NOT GATECRASH_PLATFORM IN_LIST GATECRASH_PLATFORMS)
  message(FATAL_ERROR "GATECRASH_PLATFORM is one of ${GATECRASH_PLATFORMS}, not ${GATECRASH_PLATFORM}")
endif()
set(SKIP_BACKENDS "")
foreach(p ${GATECRASH_PLATFORMS})
  list(APPEND SKIP_BACKENDS ${GATECRASH_BACKENDS_${p}})
endforeach()
list(REMOVE_ITEM SKIP_BACKENDS ${GATECRASH_BACKENDS_${GATECRASH_PLATFORM}})
list(JOIN SKIP_BACKENDS "|" SKIP_BACKENDS)
set(SKIP_BACKEND_REGEX ".*/[^/]+(${SKIP_BACKENDS})\\.cpp$")
