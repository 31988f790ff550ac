# The browser build (scripts/web.sh runs it under emcmake). The same game
# folders; a file of platform/web/ (encoding/web/) takes the place of the one
# at the same place in platform/ (encoding/), and shell/web/main.cpp that of
# the desktop's entry. SDL and its
# libraries come from NUBILO_WEB_PREFIX, built from Debian's sources, and are
# linked by path: emcc would turn -lSDL2_mixer into a download of its own.
set(NUBILO_WEB_PREFIX "" CACHE PATH "Prefix holding SDL2, SDL2_ttf, HarfBuzz, freetype and SDL2_mixer built for wasm")
set(NUBILO_HOST_BUILD "" CACHE PATH "Native build folder with the resource table and the code page 932 table")
set(NUBILO_WEB_DATA "" CACHE PATH "Folder packed into play.data")
if(NOT NUBILO_WEB_PREFIX OR NOT NUBILO_HOST_BUILD)
  message(FATAL_ERROR "the browser build is made by scripts/web.sh")
endif()

set(web_inc ${NUBILO_WEB_PREFIX}/include ${NUBILO_WEB_PREFIX}/include/SDL2)
set(web_libs ${NUBILO_WEB_PREFIX}/lib/libSDL2_mixer.a ${NUBILO_WEB_PREFIX}/lib/libSDL2_ttf.a
    ${NUBILO_WEB_PREFIX}/lib/libharfbuzz.a ${NUBILO_WEB_PREFIX}/lib/libfreetype.a ${NUBILO_WEB_PREFIX}/lib/libSDL2.a)
add_compile_options(-Wall -Wextra)
include_directories(${CMAKE_SOURCE_DIR} ${web_inc})

# Sources of one folder and those below it; a file of SUBSTITUTES at the same
# place below it (platform/web/dialog/msgbox.cpp for platform/dialog/msgbox.cpp)
# replaces its namesake.
function(nubilo_web_sources out dir)
  cmake_parse_arguments(arg "" "SUBSTITUTES" "DROP" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/web/")
  list(FILTER srcs EXCLUDE REGEX "/shell/main\\.cpp$")
  if(arg_SUBSTITUTES)
    file(GLOB_RECURSE subs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${arg_SUBSTITUTES}/*.cpp)
    foreach(s ${subs})
      file(RELATIVE_PATH n ${CMAKE_SOURCE_DIR}/${arg_SUBSTITUTES} ${s})
      list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${dir}/${n})
    endforeach()
    list(APPEND srcs ${subs})
  endif()
  foreach(d ${arg_DROP})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${dir}/${d})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Desktop pieces with no counterpart in a page: the FluidSynth synthesiser
# and the desktop sound output's parts beside platform/audio.cpp (the page's
# audio.cpp stands for all of them; the music comes pre-rendered), the
# dialog's own drawing and editing (the page's form does both), PNG snapshots.
nubilo_web_sources(platform_srcs platform SUBSTITUTES platform/web
  DROP music_synth.cpp midi_programs.cpp audio_device.cpp audio_effects.cpp audio_segments.cpp audio_synth.cpp
  soundfonts.cpp music_render.cpp music_cache.cpp dialog/dialog_draw.cpp dialog/dialog_edit.cpp video_file.cpp
  display_greeting.cpp)
nubilo_web_sources(encoding_srcs encoding SUBSTITUTES encoding/web)
nubilo_web_sources(view_srcs view)
nubilo_web_sources(display_srcs display)
nubilo_web_sources(world_srcs world)
nubilo_web_sources(audio_srcs audio)
nubilo_web_sources(ranking_srcs ranking)
nubilo_web_sources(frontend_srcs frontend)
nubilo_web_sources(shell_srcs shell)

add_library(nubilo_web_game STATIC ${platform_srcs} ${encoding_srcs} ${view_srcs} ${display_srcs} ${world_srcs}
  ${audio_srcs} ${ranking_srcs} ${frontend_srcs} ${shell_srcs} ${CMAKE_SOURCE_DIR}/resources/resources.cpp
  ${NUBILO_HOST_BUILD}/resources/resource_table.cpp ${NUBILO_HOST_BUILD}/tools/cp932/cp932_table.cpp)
target_compile_definitions(nubilo_web_game PRIVATE NUBILO_VERSION="${PROJECT_VERSION}"
  NUBILO_RANKING_HOST="${NUBILO_RANKING_HOST}" NUBILO_RANKING_PAGE_URL="${NUBILO_RANKING_PAGE_URL}")

# JavaScript helpers SDL's audio and the page's calls use, named in a file:
# a '$' on the command line does not survive make's and the shell's quoting.
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json
  "[\"$autoResumeAudioContext\", \"$dynCall\", \"$stringToNewUTF8\"]\n")

# Blocking loops of the desktop game (the title screen, the fall, the waits
# of the game start, the dialog) run unchanged: asyncify lets them yield to
# the page at each pause.
set(web_link -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM -lidbfs.js -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','UTF8ToString','stringToUTF8']"
  -sINVOKE_RUN=0 -sMODULARIZE=0)

if(NUBILO_WEB_DATA)
  add_executable(play ${CMAKE_SOURCE_DIR}/shell/web/main.cpp)
  target_link_libraries(play PRIVATE nubilo_web_game ${web_libs})
  file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${NUBILO_WEB_DATA}/*)
  set_target_properties(play PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web_data}")
  target_link_options(play PRIVATE ${web_link} --preload-file ${NUBILO_WEB_DATA}@/game)
endif()

# The rules' tests, run under node.
if(NUBILO_TESTS)
  enable_testing()
  include(cmake/web_tests.cmake)
endif()
