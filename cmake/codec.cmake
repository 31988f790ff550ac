# Code page 932 text and form values, shared by the game and the ranking
# server, built without SDL.
if(NOT TARGET nubilo_codec)
  get_filename_component(nubilo_top ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  file(GLOB nubilo_codec_srcs CONFIGURE_DEPENDS ${nubilo_top}/encoding/*.cpp)
  add_library(nubilo_codec STATIC ${nubilo_codec_srcs})
  target_include_directories(nubilo_codec PUBLIC ${nubilo_top})
endif()
