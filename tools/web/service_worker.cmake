# Writes the page's service worker (PAGE/service-worker.js) from TEMPLATE: the build's key, a
# hash of every file the page is made of, and each file's SHA-256, so that a new build is a new
# cache and a cache holds one build's files whole.
#   cmake -DPAGE=DIR -DTEMPLATE=FILE -DFILES=NAME,NAME... -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(CLOUDPOP_FILES "")
set(listing "")
foreach(name IN LISTS FILES)
  file(SHA256 ${PAGE}/${name} hash)
  string(APPEND CLOUDPOP_FILES "  '${name}': '${hash}',\n")
  string(APPEND listing "${name} ${hash}\n")
endforeach()
string(SHA256 key "${listing}")
string(SUBSTRING ${key} 0 16 CLOUDPOP_BUILD)
configure_file(${TEMPLATE} ${PAGE}/service-worker.js @ONLY)
