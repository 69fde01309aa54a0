# Levels: each levels/NAME.map is joined with the shared legend and compiled
# by tlmake into levels/NAME.tl in the game folder.
if(NOT TARGET tlmake)
  message(WARNING "zeltiles levels need tools/tlmake; levels skipped")
  return()
endif()
set(level_dir ${CMAKE_CURRENT_SOURCE_DIR}/levels)
foreach(name logo level1 level2 level3 level4)
  set(joined ${CMAKE_CURRENT_BINARY_DIR}/levels/${name}.txt)
  set(compiled ${ZELTILES_DIST}/levels/${name}.tl)
  add_custom_command(
    OUTPUT ${compiled}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${joined} -DLEGEND=${level_dir}/legend.inc -DMAP=${level_dir}/${name}.map
            -P ${level_dir}/concat.cmake
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELTILES_DIST}/levels
    COMMAND tlmake ${joined} ${compiled}
    DEPENDS tlmake ${level_dir}/legend.inc ${level_dir}/${name}.map ${level_dir}/concat.cmake
    COMMENT "Compiling level ${name}"
    VERBATIM)
  list(APPEND zeltiles_asset_files ${compiled})
endforeach()
