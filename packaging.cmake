# The Debian package that script/package builds with CPack; it installs what cmake --install does.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessellux)
set(CPACK_PACKAGE_VENDOR "The Tessellux developers")
set(CPACK_PACKAGE_CONTACT "The Tessellux developers <tessellux@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw symmetric, kaleidoscope-like dot patterns")
# CPack puts the summary above this as the synopsis line.
set(CPACK_PACKAGE_DESCRIPTION
    "Tessellux is a small desktop drawing toy. Colour a grid of 40 by 40 dots
with two pen bars and three colour sliders, or let Autoweave weave a random
lattice, then view the drawing mirrored into four quadrants. Drawings are
saved as plain text files of numbers.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSELLUX_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plugins, so dpkg-shlibdeps cannot see them: the X11 platform and a font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# Native Wayland sessions; without it Qt runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
include(CPack)
