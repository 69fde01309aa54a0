# Build rules shared by the 3D games' content: each model description goes
# through modelgen and each texture recipe through texgen, with a stamp file
# per source so a changed source rebuilds only its own outputs.
#
# add_model_and_texture_assets(OUT_STAMPS var
#   MODEL_OUT dir  MODELS a.model ...  [MODEL_DEPENDS included files ...]
#   TEXTURE_OUT dir  TEXTURES a.tex ...)
function(add_model_and_texture_assets)
  cmake_parse_arguments(A "" "OUT_STAMPS;MODEL_OUT;TEXTURE_OUT" "MODELS;MODEL_DEPENDS;TEXTURES" ${ARGN})
  set(stamp_dir ${CMAKE_CURRENT_BINARY_DIR}/stamps)
  file(MAKE_DIRECTORY ${stamp_dir})
  set(stamps)
  foreach(kind model texture)
    if(kind STREQUAL "model")
      set(tool modelgen)
      set(sources ${A_MODELS})
      set(out ${A_MODEL_OUT})
      set(extra ${A_MODEL_DEPENDS})
    else()
      set(tool texgen)
      set(sources ${A_TEXTURES})
      set(out ${A_TEXTURE_OUT})
      set(extra)
    endif()
    foreach(source IN LISTS sources)
      get_filename_component(name ${source} NAME_WE)
      set(stamp ${stamp_dir}/${name}.${kind}.stamp)
      add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${tool} ${CMAKE_CURRENT_SOURCE_DIR}/${source} --out ${out}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${tool} ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${extra}
        COMMENT "${tool} ${source}"
        VERBATIM)
      list(APPEND stamps ${stamp})
    endforeach()
  endforeach()
  set(${A_OUT_STAMPS} ${stamps} PARENT_SCOPE)
endfunction()
