# Install rules and the Debian package: the one description of where everything goes.
#
#   cmake --install build [--prefix P]      plug-ins, programs, desktop entry, icons, README
#   cpack -G DEB   (in the build tree)      the same tree as a stripped .deb below /usr
#
# Components: plugins (P/lib/vst3, P/lib/lv2), applications (P/bin, the desktop entry, icons
# and AppStream data), documentation (README, copyright, changelog, manual pages). user-plugins
# puts the same two bundles where hosts look in a home folder (--prefix "$HOME": ~/.vst3,
# ~/.lv2); it is installed only when asked for by name.

include(GNUInstallDirs)

# The command and package name: the product name without spaces.
set(VANTOREL_PACKAGE_NAME vantorel-ks250)

# The formats' own folders (the same on every distribution, so not the multiarch libdir).
# Their files are data to the hosts that load them, so the modules too are 0644.
foreach(_format VST3 LV2)
    string(TOLOWER ${_format} _folder)
    set(_bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:VantorelKS250_${_format},JUCE_PLUGIN_ARTEFACT_FILE>>")
    install(DIRECTORY "${_bundle}" DESTINATION lib/${_folder} COMPONENT plugins)
    install(DIRECTORY "${_bundle}" DESTINATION .${_folder} COMPONENT user-plugins EXCLUDE_FROM_ALL)
endforeach()

install(PROGRAMS $<TARGET_FILE:VantorelKS250_Standalone> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ${VANTOREL_PACKAGE_NAME} COMPONENT applications)
install(TARGETS vantorel-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT applications)

# `cmake --install --strip` and cpack strip what install(TARGETS) installs; the standalone and
# the plug-in modules are copied as files, so they are stripped here, as dh_strip would (the
# build tree keeps its symbols).
set(_strip "\"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note")
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        set(_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        file(GLOB_RECURSE _modules \"\${_root}/lib/vst3/${VANTOREL_PRODUCT_NAME}.vst3/*.so\"
                                   \"\${_root}/lib/lv2/${VANTOREL_PRODUCT_NAME}.lv2/*.so\")
        execute_process(COMMAND ${_strip} --strip-unneeded \${_modules} COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT plugins)
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        execute_process(COMMAND ${_strip} \"\${_bin}/${VANTOREL_PACKAGE_NAME}\" \"\${_bin}/vantorel-render\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT applications)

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

# The papers a Debian package carries (packaging/): the machine-readable copyright file, the
# changelog and the manual pages, compressed as Debian ships them, and the standalone's AppStream
# data. vantorel-render's page is made from its own --help, so it says what the program does.
set(VANTOREL_PACKAGE_EMAIL "packages@${VANTOREL_MAKER_DOMAIN}")
set(VANTOREL_PACKAGE_CONTACT "${VANTOREL_MAKER_NAME} <${VANTOREL_PACKAGE_EMAIL}>")
set(VANTOREL_HOMEPAGE "https://${VANTOREL_MAKER_DOMAIN}")
set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_papers ${CMAKE_BINARY_DIR}/packaging)
set(_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VANTOREL_PACKAGE_NAME})
find_program(VANTOREL_GZIP gzip REQUIRED)
find_program(VANTOREL_HELP2MAN help2man REQUIRED)

configure_file(${_packaging}/copyright.in ${_papers}/copyright @ONLY)
configure_file(${_packaging}/vantorel-ks250.1.in ${_papers}/${VANTOREL_PACKAGE_NAME}.1 @ONLY)
configure_file(${_packaging}/vantorel-render.h2m.in ${_papers}/vantorel-render.h2m @ONLY)
configure_file(${_packaging}/metainfo.xml.in ${_papers}/${VANTOREL_BUNDLE_ID}.metainfo.xml @ONLY)

add_custom_command(OUTPUT ${_papers}/changelog.gz ${_papers}/${VANTOREL_PACKAGE_NAME}.1.gz
    COMMAND ${VANTOREL_GZIP} -9nc ${_packaging}/changelog > ${_papers}/changelog.gz
    COMMAND ${VANTOREL_GZIP} -9nc ${_papers}/${VANTOREL_PACKAGE_NAME}.1 > ${_papers}/${VANTOREL_PACKAGE_NAME}.1.gz
    DEPENDS ${_packaging}/changelog ${_papers}/${VANTOREL_PACKAGE_NAME}.1
    COMMENT "Compressing the changelog and the standalone's manual page")
add_custom_command(OUTPUT ${_papers}/vantorel-render.1.gz
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vantorel-render> -DINCLUDE=${_papers}/vantorel-render.h2m
            "-DVERSION_STRING=vantorel-render ${VANTOREL_VERSION}" -DOUTPUT=${_papers}/vantorel-render.1.gz
            -P ${_packaging}/Help2Man.cmake
    DEPENDS vantorel-render ${_papers}/vantorel-render.h2m ${_packaging}/Help2Man.cmake
    COMMENT "Making vantorel-render's manual page from its --help"
    VERBATIM)
add_custom_target(vantorel-papers ALL
    DEPENDS ${_papers}/changelog.gz ${_papers}/${VANTOREL_PACKAGE_NAME}.1.gz ${_papers}/vantorel-render.1.gz)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${_papers}/copyright ${_papers}/changelog.gz
    DESTINATION ${_docdir} COMPONENT documentation)
install(FILES ${_papers}/${VANTOREL_PACKAGE_NAME}.1.gz ${_papers}/vantorel-render.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT documentation)
install(FILES ${_papers}/${VANTOREL_BUNDLE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo
    COMPONENT applications)

# The Debian package: the default installation (no user-plugins) below /usr, stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VANTOREL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${VANTOREL_VERSION})
set(CPACK_PACKAGE_VENDOR ${VANTOREL_MAKER_NAME})
set(CPACK_PACKAGE_CONTACT ${VANTOREL_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gentle master-bus equaliser: VST3 and LV2 plug-ins, standalone")
# Lines of at most 80 columns, as dpkg shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "${VANTOREL_PRODUCT_NAME} by ${VANTOREL_MAKER_NAME} is a master-bus equaliser with six gentle"
    "faders, each moving one broad region of the spectrum by up to 3 dB: a low"
    "shelf at 40 Hz, bells at 120 Hz, 400 Hz, 1.2 kHz and 4 kHz, and a high shelf"
    "at 12 kHz. A stereo selector lets them act on the whole signal, the mid only"
    "or the sides only, and the ON switch takes the equaliser out without a click."
    ""
    "The package holds the VST3 and LV2 plug-ins, the standalone program"
    "${VANTOREL_PACKAGE_NAME} and vantorel-render, which runs the equaliser over an"
    "audio file offline.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTOREL_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTOREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What JUCE opens with dlopen, which dpkg-shlibdeps cannot see: the X11 libraries its windows
# need (libX11 itself it finds, as the standalone links it), and fontconfig's fonts.conf, where
# it reads the font folders (which brings a font). Recommended: libXss, with which it holds off
# the screen saver, and libjack, with which the standalone plays through JACK (or PipeWire's JACK).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig-config, libxcursor1, libxext6, libxinerama1, libxrandr2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxss1, libjack-jackd2-0 | libjack0")

# Other copies of the bundles where hosts look are named by one script, both as the package's
# postinst and for tools/run.sh (build/other-plugin-copies).
foreach(_script other-plugin-copies debian/postinst)
    configure_file(${PROJECT_SOURCE_DIR}/tools/other-plugin-copies.sh ${CMAKE_BINARY_DIR}/${_script} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
