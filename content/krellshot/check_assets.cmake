# Run as: cmake -DGAME_DIR=... -P check_assets.cmake
# Fails when a file the shooter loads at start-up is missing or when a
# player model's animation.cfg lacks an animation the game switches to.
set(missing)
foreach(model razor grunt)
  foreach(file lower.md3 upper.md3 head.md3 lower_default.skin upper_default.skin
               head_default.skin animation.cfg icon_default.tga)
    if(NOT EXISTS ${GAME_DIR}/models/players/${model}/${file})
      list(APPEND missing models/players/${model}/${file})
    endif()
  endforeach()
  file(READ ${GAME_DIR}/models/players/${model}/animation.cfg cfg)
  foreach(anim BOTH_DEATH1 BOTH_DEAD1 BOTH_DEATH2 BOTH_DEAD2 BOTH_DEATH3 BOTH_DEAD3
               TORSO_GESTURE TORSO_ATTACK TORSO_ATTACK2 TORSO_DROP TORSO_RAISE TORSO_STAND
               TORSO_STAND2 LEGS_WALKCR LEGS_WALK LEGS_RUN LEGS_BACK LEGS_SWIM LEGS_JUMP
               LEGS_LAND LEGS_JUMPB LEGS_LANDB LEGS_IDLE LEGS_IDLECR LEGS_TURN)
    string(FIND "${cfg}" "// ${anim}\n" at)
    if(at EQUAL -1)
      list(APPEND missing "${model}/animation.cfg:${anim}")
    endif()
  endforeach()
endforeach()
foreach(weapon rocketl plasma)
  foreach(file ${weapon}.md3 ${weapon}_default.skin f_${weapon}.jpg icon.jpg)
    if(NOT EXISTS ${GAME_DIR}/models/weapons2/${weapon}/${file})
      list(APPEND missing models/weapons2/${weapon}/${file})
    endif()
  endforeach()
endforeach()
foreach(file textures/boom.jpg textures/krell_floor.jpg textures/krell_wall.jpg textures/krell_metal.jpg
             textures/krell_backdrop.jpg textures/krell_crate.jpg textures/krell_trim.jpg config.ini)
  if(NOT EXISTS ${GAME_DIR}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing or incomplete: ${missing}")
endif()
