# The Windows build's user interface in plain Win32: the four windows, the
# message boxes, the modal loops, the script driver and the screenshots
# (src/*/*_win32.cpp), and the pictures compiled in as resources.
enable_language(RC)

file(GLOB NOX_WIN32_UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*_win32.cpp ${CMAKE_SOURCE_DIR}/src/wizard/*_win32.cpp)
add_library(nox_win32_ui STATIC ${NOX_WIN32_UI_SOURCES})
target_link_libraries(nox_win32_ui PUBLIC nox_core user32 gdi32 comctl32)

# The pictures: an object that every program showing the windows links.
set(NOX_WIN32_UI_RESOURCES ${CMAKE_SOURCE_DIR}/resources/setup_win32.rc)
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/windows-ui ${CMAKE_BINARY_DIR}/tests/windows-ui)

# SETUP.EXE shows these windows.
target_link_libraries(setup-exe PRIVATE nox_win32_ui)
target_sources(setup-exe PRIVATE ${NOX_WIN32_UI_RESOURCES})

# Installations clicked through the real windows by a script: the Typical
# one on both systems (on NT it ends with a restart, recorded), and a Custom
# one that sets every kind of control.
foreach(version win95 nt40)
  add_test(NAME setup.typical_windows_${version}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/windows/wine_install.sh ${CMAKE_BINARY_DIR}/wine-session ${version}
            ${CMAKE_BINARY_DIR}/distribution ${NOX_TYPICAL_SCRIPTS}/${version}.script)
  set_tests_properties(setup.typical_windows_${version} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 180)
endforeach()
add_test(NAME setup.custom_windows_win95
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/windows/wine_install.sh ${CMAKE_BINARY_DIR}/wine-session win95
          ${CMAKE_BINARY_DIR}/distribution ${CMAKE_SOURCE_DIR}/tests/windows-ui/custom.script)
set_tests_properties(setup.custom_windows_win95 PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 180)

# The reference of the start-up benchmark (bench/wine_startup.sh): one bare
# window on the screen.
add_executable(bare-window ${CMAKE_SOURCE_DIR}/bench/windows/bare_window.cpp)
set_target_properties(bare-window PROPERTIES OUTPUT_NAME BARE SUFFIX ".EXE" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
