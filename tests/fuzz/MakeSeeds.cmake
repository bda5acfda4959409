# Fills OUT/<target>/ with seeds: files of the generated content tree CONTENT, with the pictures
# they name pointed at the ones the targets provide, and the hand-written seeds in HAND/<target>/.
# cmake -DCONTENT=... -DHAND=... -DOUT=... -P MakeSeeds.cmake
file(REMOVE_RECURSE ${OUT})

function(seed target file)
  get_filename_component(name ${file} NAME)
  file(READ ${file} text)
  foreach(rule IN LISTS ARGN)
    string(REPLACE "=>" ";" pair "${rule}")
    list(GET pair 0 pattern)
    list(GET pair 1 replacement)
    string(REGEX REPLACE "${pattern}" "${replacement}" text "${text}")
  endforeach()
  file(WRITE ${OUT}/${target}/${name} "${text}")
endfunction()

set(texture_key "(<key>(real)?[tT]extureFileName</key>[ \t\r\n]*<string>)[^<]*(</string>)")

file(GLOB sheets ${CONTENT}/ui_plist/*.plist ${CONTENT}/Plist/*.plist ${CONTENT}/skill/*.plist
  ${CONTENT}/Xml/*.plist)
foreach(f IN LISTS sheets)
  file(READ ${f} text)
  if(text MATCHES "<key>frames</key>")
    seed(fuzz_sheet ${f} "${texture_key}=>\\1sheet.png\\3")
  else()
    seed(fuzz_particles ${f} "${texture_key}=>\\1particle.png\\3")
  endif()
endforeach()

file(GLOB fonts ${CONTENT}/Font/*.fnt)
foreach(f IN LISTS fonts)
  seed(fuzz_font ${f} "file=\"[^\"]*\"=>file=\"font.png\"")
endforeach()

file(GLOB exports ${CONTENT}/Xml/*.ExportJson)
foreach(f IN LISTS exports)
  seed(fuzz_armature ${f})
endforeach()

if(EXISTS ${CONTENT}/Xml/data.json)
  seed(fuzz_levels ${CONTENT}/Xml/data.json)
endif()
if(EXISTS ${CONTENT}/Xml/itemsdata.json)
  seed(fuzz_goods ${CONTENT}/Xml/itemsdata.json)
endif()

file(GLOB hand_targets LIST_DIRECTORIES true ${HAND}/*)
foreach(dir IN LISTS hand_targets)
  if(IS_DIRECTORY ${dir})
    get_filename_component(target ${dir} NAME)
    file(GLOB files ${dir}/*)
    file(COPY ${files} DESTINATION ${OUT}/${target})
  endif()
endforeach()

file(WRITE ${OUT}/.stamp "")
