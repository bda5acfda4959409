# Run as a build step (cmake -P): fails when a file of FOLDER includes a header of a folder that
# FOLDER may not reach. Every include names its folder from the project root ("data/Data.h");
# one without a folder is its own folder's, and one that climbs with ".." is refused outright.
#   -DROOT=<source dir> -DFOLDER=<folder> -DREACH=<folders it may include> -DLAYERS=<all folders>
#   -DSTAMP=<file written when all is well>
cmake_policy(SET CMP0057 NEW)
file(GLOB_RECURSE files ${ROOT}/${FOLDER}/*.h ${ROOT}/${FOLDER}/*.cpp)
set(wrong "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  file(RELATIVE_PATH name ${ROOT} ${file})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
    if(header MATCHES "\\.\\./")
      string(APPEND wrong "\n  ${name}: ${header} climbs out of its folder; name it from the root")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" top "${header}")
    if(NOT top IN_LIST LAYERS OR top STREQUAL FOLDER OR top IN_LIST REACH)
      continue()
    endif()
    string(APPEND wrong "\n  ${name}: ${header}")
  endforeach()
endforeach()
if(wrong)
  string(REPLACE ";" ", " reach "${REACH}")
  if(NOT reach)
    set(reach "its own files")
  endif()
  message(FATAL_ERROR "${FOLDER}/ may include only ${reach} (docs/architecture.md); these go "
    "against the layers:${wrong}")
endif()
file(TOUCH ${STAMP})
