# make install: the game as a Linux desktop game. The program goes to bin/, its
# data to share/tolva/ (where an installed program looks first), and a desktop
# entry, icons and AppStream metadata where desktops and software centres find them.
include(GNUInstallDirs)
set(TOLVA_APP_ID org.tolva.Tolva)
set(TOLVA_LINUX_DIR "${CMAKE_SOURCE_DIR}/assets/linux")

add_executable(svg_png platform/sdl/tools/svg_png.cpp)
target_link_libraries(svg_png PRIVATE PkgConfig::SDL2)
set_target_properties(svg_png PROPERTIES COMPILE_OPTIONS "-O2;-Wall;-Wextra" LINK_OPTIONS "")

set(TOLVA_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_files "")
foreach(size ${TOLVA_ICON_SIZES})
  set(png "${CMAKE_BINARY_DIR}/icons/${size}x${size}/${TOLVA_APP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}"
    COMMAND env SDL_VIDEODRIVER=dummy $<TARGET_FILE:svg_png> "${TOLVA_LINUX_DIR}/${TOLVA_APP_ID}.svg" "${png}" ${size}
    DEPENDS svg_png "${TOLVA_LINUX_DIR}/${TOLVA_APP_ID}.svg"
    COMMENT "Icon ${size}x${size}" VERBATIM)
  list(APPEND icon_files "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
add_custom_target(tolva_icons ALL DEPENDS ${icon_files})

install(TARGETS tolva RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
set(data "${CMAKE_INSTALL_DATADIR}/tolva")
install(FILES "${CMAKE_SOURCE_DIR}/assets/images.txt" "${CMAKE_SOURCE_DIR}/assets/sounds.txt" DESTINATION "${data}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/images" DESTINATION "${data}")
install(DIRECTORY "${TOLVA_GEN_DIR}/sounds" "${TOLVA_GEN_DIR}/fonts" DESTINATION "${data}")
install(FILES "${TOLVA_LINUX_DIR}/${TOLVA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${TOLVA_LINUX_DIR}/${TOLVA_APP_ID}.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${TOLVA_LINUX_DIR}/${TOLVA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
