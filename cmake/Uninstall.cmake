# SPDX-License-Identifier: GPL-3.0-or-later
# `make uninstall`: removes every file the last `cmake --install` of the build folder put down
# (listed in its install_manifest.txt, DESTDIR included), then the program's own folders when
# they are left empty, and refreshes the MIME and desktop databases of that prefix so that the
# file types are gone too. Other files and folders stay as they are.
#   cmake -DQV_MANIFEST=build/install_manifest.txt -P cmake/Uninstall.cmake
if(NOT EXISTS "${QV_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${QV_MANIFEST} is missing (install first)")
endif()
file(STRINGS "${QV_MANIFEST}" files)

set(share "")
foreach(f IN LISTS files)
  if(IS_SYMLINK "${f}" OR EXISTS "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
  endif()
  if(f MATCHES "^(.*)/mime/packages/[^/]+$")
    set(share "${CMAKE_MATCH_1}")
  endif()
endforeach()

# The program's own folders (examples, sounds, documentation), deepest first, when empty.
set(own "")
foreach(f IN LISTS files)
  if(f MATCHES "^(.*/share/(doc/)?quorvel)/")
    set(root "${CMAKE_MATCH_1}")
    get_filename_component(dir "${f}" DIRECTORY)
    list(APPEND own "${dir}")
    while(NOT dir STREQUAL root)
      get_filename_component(dir "${dir}" DIRECTORY)
      list(APPEND own "${dir}")
    endwhile()
  endif()
endforeach()
list(REMOVE_DUPLICATES own)
list(SORT own ORDER DESCENDING)  # a folder sorts after its parent
foreach(dir IN LISTS own)
  file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()

# The databases: only where the file types were installed and, as when installing, not below
# DESTDIR (a staged tree gets its databases from the package's triggers).
if(share AND "$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime AND IS_DIRECTORY "${share}/mime")
    message(STATUS "Updating the MIME database in ${share}/mime")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_DIRS=${share}"
      "${update_mime}" "${share}/mime")
  endif()
  if(update_desktop AND IS_DIRECTORY "${share}/applications")
    execute_process(COMMAND "${update_desktop}" -q "${share}/applications")
  endif()
endif()
