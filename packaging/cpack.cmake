# Debian packages, one per game: `cpack -G DEB` from the build folder (see
# scripts/package). Library dependencies come from dpkg-shlibdeps reading the
# programs; only what it cannot see is named here.

set(CPACK_PACKAGE_NAME zelkrellvane)
set(CPACK_PACKAGE_VENDOR "zelkrellvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${packaged_games})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The 3D games reach OpenGL and EGL through libepoxy, which opens them at run
# time, so dpkg-shlibdeps cannot see them; their head-up text is drawn with
# Liberation Sans, a font package.
set(dlopened_and_data_depends "libgl1, libegl1, fonts-liberation2 | fonts-liberation")

# Each description's first line is its package's synopsis (no project-wide
# summary is set, which CPack would put in front of all three).
set(CPACK_DEBIAN_ZELTILES_PACKAGE_NAME zeltiles)
set(CPACK_DEBIAN_ZELTILES_DESCRIPTION "2D run-and-gun platform game
The armoured hero Zelvoran walks, crouches, jumps and fires his laser
through tile levels, collects crystals, picks up laser upgrades and energy
from the flyers he shoots down, and faces a boss on the last level. A
320x240 picture in 16-bit colour, scaled by whole numbers, with music
modules played by its own player.")

set(CPACK_DEBIAN_KRELLSHOT_PACKAGE_NAME krellshot)
set(CPACK_DEBIAN_KRELLSHOT_PACKAGE_DEPENDS "${dlopened_and_data_depends}")
set(CPACK_DEBIAN_KRELLSHOT_DESCRIPTION "side-view 3D shooter
An armoured fighter runs, crouches and jumps along a lightmapped level seen
from the side, aims the rocket launcher with the mouse and fires; rockets
explode in fire and smoke, and the bots in the level fall when hit.
Options for shadows, lighting and quality are read from
~/.config/krellshot/config.ini when the player puts one there.")

set(CPACK_DEBIAN_ROLVANE_PACKAGE_NAME rolvane)
set(CPACK_DEBIAN_ROLVANE_PACKAGE_DEPENDS "${dlopened_and_data_depends}")
set(CPACK_DEBIAN_ROLVANE_DESCRIPTION "3D ball side-scroller
Roll and jump the ball hero Tumbrix along a level of textured blocks under
collision physics, collect the speed, jump and power gems, beat the monster
on the upper ledge and bring the win marker into view.")

include(CPack)
