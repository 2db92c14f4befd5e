# SETUP.EXE of the Windows build, and its scripted installations under Wine.
# Included by cmake/windows-build.cmake.

add_executable(setup-exe ${CMAKE_SOURCE_DIR}/src/app/setup_main_windows.cpp)
target_link_libraries(setup-exe PRIVATE nox_core)
target_link_options(setup-exe PRIVATE -s)
# A windowed program: no console window opens behind the setup.
set_target_properties(setup-exe PROPERTIES WIN32_EXECUTABLE ON OUTPUT_NAME SETUP SUFFIX ".EXE"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# A headless Typical installation from the distribution on a CD-ROM in D:,
# in a copy of the Wine session's prefix per Windows version: on Windows 95
# it ends with Exit, on Windows NT with an accepted restart (recorded, not
# carried out). The distribution is laid out by
# scripts/make-windows-distribution.sh.
set(NOX_WINE_SESSION_DIR ${CMAKE_BINARY_DIR}/wine-session)
set(NOX_TYPICAL_SCRIPTS ${CMAKE_BINARY_DIR}/typical-scripts)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/share/demo.script)
file(READ ${CMAKE_SOURCE_DIR}/share/demo.script NOX_DEMO_SCRIPT)
file(WRITE ${NOX_TYPICAL_SCRIPTS}/win95.script "${NOX_DEMO_SCRIPT}")
string(REPLACE "click Exit_But" "click Restart_But\nanswer OK" NOX_RESTART_SCRIPT "${NOX_DEMO_SCRIPT}")
file(WRITE ${NOX_TYPICAL_SCRIPTS}/nt40.script "${NOX_RESTART_SCRIPT}")
foreach(version win95 nt40)
  add_test(NAME setup.typical_${version}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/windows/wine_install.sh ${NOX_WINE_SESSION_DIR} ${version}
            ${CMAKE_BINARY_DIR}/distribution ${NOX_TYPICAL_SCRIPTS}/${version}.script --headless)
  set_tests_properties(setup.typical_${version} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 180)
endforeach()

# The programs of the Wine benchmark (bench/wine.sh): Wine's own start-up,
# and the processor time of the wait for a started program.
add_executable(idle-program ${CMAKE_SOURCE_DIR}/bench/windows/idle_program.cpp)
add_executable(program-wait ${CMAKE_SOURCE_DIR}/bench/windows/program_wait.cpp)
target_link_libraries(program-wait PRIVATE nox_core)
set_target_properties(idle-program program-wait PROPERTIES SUFFIX ".EXE" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
set_target_properties(idle-program PROPERTIES OUTPUT_NAME IDLE)
set_target_properties(program-wait PROPERTIES OUTPUT_NAME WAIT)
