# Writes the service worker with the build's digest in its cache name: the digest of every file
# the page serves, so any change gives the players' browsers a new cache.
#   cmake -DSITE=DIR -DIN=sw.js -P stamp.cmake
file(GLOB files ${SITE}/*)
list(FILTER files EXCLUDE REGEX "/sw\\.js$")
list(SORT files)
set(all "")
foreach(f ${files})
  file(SHA1 ${f} h)
  string(APPEND all "${h}")
endforeach()
string(SHA1 build "${all}")
string(SUBSTRING ${build} 0 16 build)
file(READ ${IN} text)
string(REPLACE "@BUILD@" "${build}" text "${text}")
file(WRITE ${SITE}/sw.js "${text}")
