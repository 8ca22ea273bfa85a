# Lays out a page's folder beside its module (schulprog.js, schulprog.wasm): copies the page's
# files into it (its scripts without their comment lines), names each file in index.html and the
# manifest by its content (name?v=hash, so that no cache can give a page files of another build),
# and writes the service worker with the list of the files and their SHA-256.
#   cmake -DSOURCE=<web folder> -DICON=<svg> -DFOLDER=<page folder> -P page_files.cmake

# `text` without the lines that are a comment only: the script as served, a quarter smaller.
function(without_comment_lines text_var)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "\n${${text_var}}")
  string(SUBSTRING "${text}" 1 -1 text)
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

configure_file(${ICON} ${FOLDER}/schulprog.svg COPYONLY)
configure_file(${SOURCE}/page.css ${FOLDER}/page.css COPYONLY)
file(READ ${SOURCE}/page.js script)
without_comment_lines(script)
file(WRITE ${FOLDER}/page.js "${script}")

set(worker_files "")
# `text` with every "name" of the files given replaced by "name?v=hash", each file listed for
# the service worker.
function(name_by_content text_var)
  set(text "${${text_var}}")
  foreach(file ${ARGN})
    file(SHA256 ${FOLDER}/${file} hash)
    string(SUBSTRING ${hash} 0 16 short)
    string(REPLACE "\"${file}\"" "\"${file}?v=${short}\"" text "${text}")
    set(entry "  '${file}?v=${short}': '${hash}',\n")
    string(FIND "${worker_files}" "${entry}" listed)
    if(listed EQUAL -1)
      string(APPEND worker_files "${entry}")
    endif()
  endforeach()
  set(${text_var} "${text}" PARENT_SCOPE)
  set(worker_files "${worker_files}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/manifest.webmanifest manifest)
name_by_content(manifest schulprog.svg)
file(WRITE ${FOLDER}/manifest.webmanifest "${manifest}")

file(READ ${SOURCE}/index.html page)
name_by_content(page manifest.webmanifest schulprog.svg page.css page.js schulprog.js schulprog.wasm)
file(WRITE ${FOLDER}/index.html "${page}")
file(SHA256 ${FOLDER}/index.html hash)
string(APPEND worker_files "  'index.html': '${hash}',\n")

string(SHA256 version "${worker_files}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SOURCE}/sw.js worker)
without_comment_lines(worker)
string(REPLACE "@FILES@" "{\n${worker_files}}" worker "${worker}")
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
file(WRITE ${FOLDER}/sw.js "${worker}")
