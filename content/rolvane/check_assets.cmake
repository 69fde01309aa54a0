# Run as: cmake -DGAME_DIR=... -P check_assets.cmake
# Fails when a model or picture the ball game loads at start-up is missing.
set(missing)
foreach(file Models/tumbrix.md3 Models/pech.3ds Models/TerCub.3ds Models/Bril01.3ds Models/Bril02.3ds
             Models/Bril03.3ds Textures/TumbrixM.jpg Textures/TumbrixW.jpg Textures/Monster.jpg
             Textures/Pech.jpg Textures/Ter.jpg Textures/Bril01.jpg Textures/Bril02.jpg Textures/Bril03.jpg)
  if(NOT EXISTS ${GAME_DIR}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing: ${missing}")
endif()
