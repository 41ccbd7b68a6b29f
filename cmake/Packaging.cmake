# The Debian package (scripts/package): both programs and everything data/ installs. Libraries
# come from the binaries (dpkg-shlibdeps); what they load at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Orvelle maintainers <maintainers@users.noreply.c-seed-b5faa154.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://orvelle.org/)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "time planner with a four-quadrant board, habits and countdowns")
# The synopsis is the summary; CPack indents these lines and marks the empty one.
set(CPACK_PACKAGE_DESCRIPTION "Orvelle keeps one list of plan events: tasks on an importance/urgency board of
four quadrants, daily habits with check-ins, and countdowns. It shows them as a
board, a month calendar, a day timeline, an AI planning chat and a records tab,
and turns reminders into desktop notifications. The interface is in Chinese.

orvelle-cli backs up, restores, checks and scripts the same data.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The QML modules the interface imports, the Chinese font and the icon font it draws with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, \
qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml, \
qml6-module-qtqml-models, qml6-module-qtqml-workerscript, \
qml6-module-qt-labs-platform, \
fonts-noto-cjk, fonts-wqy-microhei, fonts-material-design-icons-iconfont")
# The secret store for the AI key (loaded when needed), the toolkit's Chinese texts, Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsecret-1-0, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
