# Installs the shipped modules into the program folder; run at install time, included by the
# install rule of install.cmake, which sets:
#   SCHUL_MODULE_DIR       the program folder as the programs will see it (no DESTDIR)
#   SCHUL_SITE_FOLDER      the site folder for a school's own modules
#   SCHUL_MODULE_FILES     pairs of the module's name and the file built for it
#   SCHUL_DATA_FILES       pairs of a data file's name and its source (a lesson file)
#   SCHUL_STRIP            the strip program, or empty
#   SCHUL_INSTALLED_LIST   the file that records the modules installed into the site folder
# Where the program folder is not the site folder it is the suite's own: each module is installed,
# a name that shares a file with the one before it as a link to that file, and each data file
# beside them, readable by all. Where it is the site
# folder (an install into /usr/local), the folder is the school's: every module is a file of its
# own (a school that copies its module over one must not change another), and a file that the
# suite did not put there (by the record of what it installed, with each file's checksum) is
# never replaced.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
set(staged "$ENV{DESTDIR}${SCHUL_MODULE_DIR}")
set(intoSiteFolder OFF)
if(SCHUL_MODULE_DIR STREQUAL SCHUL_SITE_FOLDER)
  set(intoSiteFolder ON)
endif()
file(MAKE_DIRECTORY "${staged}")

set(recorded "")
set(installedList "$ENV{DESTDIR}${SCHUL_INSTALLED_LIST}")
if(intoSiteFolder AND EXISTS "${installedList}")
  file(STRINGS "${installedList}" recorded)
endif()

# True in `result` when `name` in the staged folder is a file the suite installed there and
# nobody has changed since.
function(schul_installed_by_us name result)
  set(${result} OFF PARENT_SCOPE)
  if(NOT EXISTS "${staged}/${name}" OR IS_SYMLINK "${staged}/${name}"
     OR IS_DIRECTORY "${staged}/${name}")
    return()
  endif()
  file(SHA256 "${staged}/${name}" sum)
  if("${sum}  ${name}" IN_LIST recorded)
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()

# True in `result` unless the file `name` is the school's (in the site folder, not installed
# there by the suite), which is kept.
function(schul_may_install name result)
  set(${result} ON PARENT_SCOPE)
  if(intoSiteFolder AND (EXISTS "${staged}/${name}" OR IS_SYMLINK "${staged}/${name}"))
    schul_installed_by_us(${name} ours)
    if(NOT ours)
      message(STATUS "Kept: ${SCHUL_MODULE_DIR}/${name} (not the suite's: left as it is)")
      set(${result} OFF PARENT_SCOPE)
    endif()
  endif()
endfunction()

set(record "")
set(previousSource "")
set(previousName "")
list(LENGTH SCHUL_MODULE_FILES count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
  math(EXPR sourceIndex "${index} + 1")
  list(GET SCHUL_MODULE_FILES ${index} name)
  list(GET SCHUL_MODULE_FILES ${sourceIndex} source)
  set(target "${staged}/${name}")
  schul_may_install(${name} may)
  if(NOT may)
    continue()
  endif()
  message(STATUS "Installing: ${target}")
  # Removed first, so that nothing is written through a link of the old name.
  file(REMOVE "${target}")
  if(NOT intoSiteFolder AND source STREQUAL previousSource)
    file(CREATE_LINK "${previousName}" "${target}" SYMBOLIC)
    continue()
  endif()
  file(COPY_FILE "${source}" "${target}")
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  if(SCHUL_STRIP)
    execute_process(COMMAND "${SCHUL_STRIP}" --remove-section=.comment --remove-section=.note
                    "${target}")
  endif()
  set(previousSource "${source}")
  set(previousName "${name}")
  if(intoSiteFolder)
    file(SHA256 "${target}" sum)
    list(APPEND record "${sum}  ${name}")
  endif()
endforeach()

list(LENGTH SCHUL_DATA_FILES count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR sourceIndex "${index} + 1")
    list(GET SCHUL_DATA_FILES ${index} name)
    list(GET SCHUL_DATA_FILES ${sourceIndex} source)
    schul_may_install(${name} may)
    if(NOT may)
      continue()
    endif()
    message(STATUS "Installing: ${staged}/${name}")
    file(REMOVE "${staged}/${name}")
    file(COPY_FILE "${source}" "${staged}/${name}")
    file(CHMOD "${staged}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    if(intoSiteFolder)
      file(SHA256 "${staged}/${name}" sum)
      list(APPEND record "${sum}  ${name}")
    endif()
  endforeach()
endif()

if(intoSiteFolder)
  list(JOIN record "\n" text)
  get_filename_component(listFolder "${installedList}" DIRECTORY)
  file(MAKE_DIRECTORY "${listFolder}")
  file(WRITE "${installedList}" "${text}\n")
endif()
cmake_policy(POP)
