# cmake -DLEGEND=file -DMAP=file -DOUTPUT=file -P concat.cmake: puts the shared
# legend in front of a level map, giving the source tlmake compiles.
file(READ ${LEGEND} legend)
file(READ ${MAP} map)
if(map STREQUAL "")
  message(FATAL_ERROR "${MAP} is empty")
endif()
file(WRITE ${OUTPUT} "${legend}${map}")
