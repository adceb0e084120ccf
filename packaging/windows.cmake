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
# fpctl paints the service record on the offscreen platform: a console job
# never opens a window.
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll ${qt_prefix}/plugins/platforms/qoffscreen.dll
        DESTINATION platforms)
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

# The manual as text files Windows opens with a double click (Notepad).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION doc RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/docs/fpctl.md DESTINATION doc RENAME fpctl.txt)
install(FILES ${PROJECT_SOURCE_DIR}/docs/windows.md DESTINATION doc RENAME windows.txt)
install(FILES ${PROJECT_SOURCE_DIR}/docs/tivalo-sim.ini DESTINATION doc)
# The licence of what is installed: the virtual printer is not.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REPLACE "(tivalo, fpctl, fpsim)" "(tivalo, fpctl)" licence "${licence}")
file(WRITE ${CMAKE_BINARY_DIR}/LICENSE.txt "${licence}")
install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

# The installer's pages in Serbian (Latin) only, as the tool speaks, and its
# own two questions too: CPack's template, its language list cut to one.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in template)
string(REGEX REPLACE "(  !insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n)+"
       "  !insertmacro MUI_LANGUAGE \"SerbianLatin\"\n" template "${template}")
string(REPLACE "@CPACK_NSIS_PACKAGE_NAME@ is already installed. $\\n$\\nDo you want to uninstall the old version before installing the new one?"
       "@CPACK_NSIS_PACKAGE_NAME@ je već instaliran. $\\n$\\nDa li da se stara verzija ukloni pre instaliranja nove? (Podešavanja i fajlovi ostaju.)"
       template "${template}")
string(REPLACE "\"Uninstall failed.\"" "\"Uklanjanje stare verzije nije uspelo.\"" template "${template}")
# The vendor's key goes with the product's when nothing else is in it.
string(REPLACE "  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n"
       "  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\"\n  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\"\n"
       template "${template}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis/NSIS.template.in "${template}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis ${CMAKE_MODULE_PATH})

set(CPACK_GENERATOR NSIS)
# The values below hold NSIS's quotes, backslashes and dollars as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "INPUTCHARSET UTF8")
set(CPACK_PACKAGE_NAME Tivalo)
set(CPACK_PACKAGE_VENDOR "Harvel Retail Solutions")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tivalo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Servisni alat za fiskalne stampace")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tivalo)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tivalo)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt)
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
set(CPACK_NSIS_MUI_FINISHPAGE_RUN tivalo.exe)
# Beside Tivalo in the Start menu: fpctl in a console that opens in the files
# folder with the installation folder on its path, and the manual.
set(fpctl_files "%USERPROFILE%\\Documents\\Tivalo")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\fpctl.lnk\" \"$SYSDIR\\cmd.exe\" '/k title fpctl & (if not exist \"${fpctl_files}\" md \"${fpctl_files}\") & cd /d \"${fpctl_files}\" & set \"PATH=$INSTDIR;%PATH%\" & fpctl --help' \"$INSTDIR\\fpctl.exe\"
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Uputstvo.lnk\" \"$INSTDIR\\doc\\README.txt\"
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\fpctl uputstvo.lnk\" \"$INSTDIR\\doc\\fpctl.txt\"")
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\fpctl.lnk\"
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\Uputstvo.lnk\"
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\fpctl uputstvo.lnk\"")
# "Apps and features" shows the size and the folder.
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tivalo")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  IntFmt $0 \"0x%08X\" $0
  WriteRegDWORD SHCTX \"${uninstall_key}\" \"EstimatedSize\" \"$0\"
  WriteRegStr SHCTX \"${uninstall_key}\" \"InstallLocation\" \"$INSTDIR\"")
# A 64-bit installer for 64-bit programs: it runs where they run (Wine
# without its 32-bit half included) and installs under "Program Files".
# The bottom line names the product, not the build's NSIS (CPack's own
# branding option writes a trim flag that makensis refuses off Windows).
set(CPACK_NSIS_DEFINES "Target amd64-unicode\n  BrandingText \"Tivalo ${PROJECT_VERSION}\"\n  !include FileFunc.nsh")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
include(CPack)
