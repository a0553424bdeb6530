# Run by CPack after the install into the package's folder, before it is packed: a Debian
# package of a game keeps its programs in /usr/games. The programs find their resources from
# their own folder (../share/lotusreach/resources), which holds for /usr/games as for /usr/bin.
foreach(folder IN LISTS CPACK_TEMPORARY_INSTALL_DIRECTORY)
  set(bin ${folder}/usr/bin)
  if(IS_DIRECTORY ${bin})
    file(MAKE_DIRECTORY ${folder}/usr/games)
    file(GLOB programs ${bin}/*)
    foreach(program IN LISTS programs)
      get_filename_component(name ${program} NAME)
      file(RENAME ${program} ${folder}/usr/games/${name})
    endforeach()
    file(REMOVE_RECURSE ${bin})
  endif()
endforeach()
