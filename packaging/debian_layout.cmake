# Run by CPack between the install into its staging folder and packing it,
# for what Debian's rules ask of a package and not of a plain install: games
# live in /usr/games (beside /usr/share, so the game still finds its
# ../share/nubilo-mini), and man pages are gzipped (made at build time).
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE binaries "${root}/nubilo-mini")
list(FILTER binaries INCLUDE REGEX "/bin/nubilo-mini$")
foreach(binary ${binaries})
  get_filename_component(bin_dir "${binary}" DIRECTORY)
  file(MAKE_DIRECTORY "${bin_dir}/../games")
  file(RENAME "${binary}" "${bin_dir}/../games/nubilo-mini")
  file(GLOB left "${bin_dir}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${bin_dir}")
  endif()
endforeach()
file(GLOB_RECURSE pages "${root}/nubilo-mini.6")
foreach(page ${pages})
  file(REMOVE "${page}")
  file(COPY_FILE "${CPACK_NUBILO_MAN_PAGE_GZ}" "${page}.gz")
endforeach()
