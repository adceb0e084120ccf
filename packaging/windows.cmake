# The Windows installer, made by CPack with NSIS (`cpack -G NSIS` in the build
# folder): the two programs, the Qt DLLs and plugins they load (no more), the
# MinGW runtime, the service record's font, the README and the licence, a
# Start-menu entry with the icon and an uninstaller.

# Everything in one folder: Windows finds a program's DLLs beside it.
install(TARGETS tivalo fpctl RUNTIME DESTINATION .)

# Qt's DLLs by the imported targets, the plugins beside them in the Qt prefix.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
foreach(module Core Gui Widgets Network SerialPort Core5Compat PrintSupport)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
# The window system, the native look, TLS through Windows' own Schannel for
# the diagnostics and web servers, and the icon format of the window icon.
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${qt_prefix}/plugins/tls/qschannelbackend.dll DESTINATION tls)

# GCC's runtime, as the compiler finds it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "The MinGW runtime ${dll} is not where the compiler looks")
  endif()
  install(FILES ${found} DESTINATION .)
endforeach()

# The record's font travels with the programs (Windows has no DejaVu Sans);
# the build folders get it too, so the programs and tests run from there.
set(FP_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
set(fonts ${FP_FONT_DIR}/DejaVuSans.ttf ${FP_FONT_DIR}/DejaVuSans-Bold.ttf)
foreach(font ${fonts})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing (Debian package fonts-dejavu-core)")
  endif()
endforeach()
install(FILES ${fonts} DESTINATION fonts)
if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
  install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION fonts RENAME DejaVu-LICENSE.txt)
endif()
foreach(dir app tools tests)
  file(COPY ${fonts} DESTINATION ${CMAKE_BINARY_DIR}/${dir}/fonts)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/fpctl.md
              ${PROJECT_SOURCE_DIR}/docs/windows.md ${PROJECT_SOURCE_DIR}/docs/tivalo-sim.ini DESTINATION doc)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Tivalo)
set(CPACK_PACKAGE_VENDOR "Harvel Retail Solutions")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tivalo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Servisni alat za fiskalne stampace")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tivalo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tivalo)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_EXECUTABLES tivalo Tivalo)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/windows/tivalo.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/windows/tivalo.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME tivalo.exe)
set(CPACK_NSIS_DISPLAY_NAME "Tivalo ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "Tivalo ${PROJECT_VERSION}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_CONTACT "servis@harvel.rs")
# A 64-bit installer for 64-bit programs: it runs where they run (Wine
# without its 32-bit half included) and installs under "Program Files".
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
include(CPack)
