# Install rules and the Debian package: the one description of where everything goes.
#
#   cmake --install build [--prefix P]      plug-ins, programs, desktop entry, icons, README
#   cpack -G DEB   (in the build tree)      the same tree as a .deb below /usr
#
# Components: plugins (P/lib/vst3, P/lib/lv2), applications (P/bin, the desktop entry and
# icons), documentation. user-plugins puts the same two bundles where hosts look in a home
# folder (--prefix "$HOME": ~/.vst3, ~/.lv2); it is installed only when asked for by name.

include(GNUInstallDirs)

# The identity, from the one place that sets it.
foreach(_key PRODUCT_NAME MAKER_NAME DESCRIPTION VERSION BUNDLE_ID)
    get_directory_property(VANTOREL_${_key} DIRECTORY ${PROJECT_SOURCE_DIR}/plugin DEFINITION VANTOREL_${_key})
endforeach()
# The command and package name: the product name without spaces.
set(VANTOREL_PACKAGE_NAME vantorel-ks250)

# The formats' own folders (the same on every distribution, so not the multiarch libdir).
foreach(_format VST3 LV2)
    string(TOLOWER ${_format} _folder)
    set(_bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:VantorelKS250_${_format},JUCE_PLUGIN_ARTEFACT_FILE>>")
    install(DIRECTORY "${_bundle}" DESTINATION lib/${_folder} COMPONENT plugins USE_SOURCE_PERMISSIONS)
    install(DIRECTORY "${_bundle}" DESTINATION .${_folder} COMPONENT user-plugins USE_SOURCE_PERMISSIONS
        EXCLUDE_FROM_ALL)
endforeach()

install(PROGRAMS $<TARGET_FILE:VantorelKS250_Standalone> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ${VANTOREL_PACKAGE_NAME} COMPONENT applications)
install(TARGETS vantorel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT applications)

# The desktop entry and its icon, named by the reverse-domain identifier as desktop files are.
# JUCE names the standalone's window class after the application.
set(_desktop ${CMAKE_BINARY_DIR}/share/${VANTOREL_BUNDLE_ID}.desktop)
file(CONFIGURE OUTPUT ${_desktop} @ONLY CONTENT [=[
[Desktop Entry]
Type=Application
Name=@VANTOREL_PRODUCT_NAME@
GenericName=Equaliser
Comment=@VANTOREL_DESCRIPTION@
Exec=@VANTOREL_PACKAGE_NAME@
Icon=@VANTOREL_BUNDLE_ID@
Terminal=false
Categories=AudioVideo;Audio;
Keywords=EQ;equaliser;equalizer;mastering;
StartupWMClass=@VANTOREL_PRODUCT_NAME@
]=])
install(FILES ${_desktop} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT applications)

# The maker's badge, rendered at the usual hicolor sizes, and as it is for scalable.
get_target_property(_logo vantorel_art VANTOREL_SVG_DIR)
set(_logo ${_logo}/logo.svg)
set(_icons)
foreach(_size 16 22 24 32 48 64 128 256 512)
    set(_dir ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps)
    set(_png ${CMAKE_BINARY_DIR}/${_dir}/${VANTOREL_BUNDLE_ID}.png)
    add_custom_command(OUTPUT ${_png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${_dir}
        COMMAND ${VANTOREL_RSVG_CONVERT} -w ${_size} -h ${_size} -f png -o ${_png} ${_logo}
        DEPENDS ${_logo}
        COMMENT "Rendering the ${_size} px icon"
        VERBATIM)
    install(FILES ${_png} DESTINATION ${_dir} COMPONENT applications)
    list(APPEND _icons ${_png})
endforeach()
add_custom_target(vantorel-icons ALL DEPENDS ${_icons})
add_dependencies(vantorel-icons vantorel_art)
install(FILES ${_logo} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    RENAME ${VANTOREL_BUNDLE_ID}.svg COMPONENT applications)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VANTOREL_PACKAGE_NAME}
    COMPONENT documentation)

# The Debian package: the default installation (no user-plugins) below /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VANTOREL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${VANTOREL_VERSION})
set(CPACK_PACKAGE_VENDOR ${VANTOREL_MAKER_NAME})
set(CPACK_PACKAGE_CONTACT ${VANTOREL_MAKER_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VANTOREL_PRODUCT_NAME} master-bus equaliser (VST3, LV2, standalone)")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "${VANTOREL_DESCRIPTION}"
    "The package holds the VST3 and LV2 plug-ins, the standalone player"
    "(${VANTOREL_PACKAGE_NAME}) and vantorel-render, which runs the equaliser over an"
    "audio file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTOREL_MAKER_NAME})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${VANTOREL_MAKER_DOMAIN}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
