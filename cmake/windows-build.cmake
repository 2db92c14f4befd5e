# What the Windows build holds, included by the top-level CMakeLists when
# cross-building: the Win32 backend of the platform, the suite's programs as
# Windows executables, and the tests that run under Wine.

file(GLOB NOX_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
add_library(nox_win32 STATIC ${NOX_WIN32_SOURCES})
target_include_directories(nox_win32 PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(nox_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0400)
target_link_libraries(nox_win32 PUBLIC user32 shell32 advapi32)

# The logic that compiles without the emulated machine behind it: the text
# and DOS path routines, the INI and registry text formats, the Program
# Manager command texts and the configuration records.
set(NOX_PORTABLE_LOGIC
  platform/ansi_string platform/dos_path platform/emulated/shell/command_line
  platform/emulated/files/ini_document platform/emulated/dde/progman_commands
  platform/emulated/files/wildcard platform/emulated/dde/dde_wire
  config/config_format config/config_record config/config_fields config/config_defaults)
list(TRANSFORM NOX_PORTABLE_LOGIC PREPEND ${CMAKE_SOURCE_DIR}/src/)
list(TRANSFORM NOX_PORTABLE_LOGIC APPEND .cpp)
add_library(nox_logic STATIC ${NOX_PORTABLE_LOGIC})
target_include_directories(nox_logic PUBLIC ${CMAKE_SOURCE_DIR}/src)

add_subdirectory(tools/suite-win32)

enable_testing()
add_subdirectory(tests/windows)
include(cmake/windows-setup.cmake)
