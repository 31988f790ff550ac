# Code the ranking server shares with the game (code page 932 text, form
# values), built once without SDL.
if(NOT TARGET nubilo_codec)
  get_filename_component(nubilo_top ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  set(NUBILO_SHARED_SOURCES ${nubilo_top}/platform/text.cpp ${nubilo_top}/ranking/form.cpp)
  add_library(nubilo_codec STATIC ${NUBILO_SHARED_SOURCES})
  target_include_directories(nubilo_codec PUBLIC ${nubilo_top})
endif()
