# What the Windows build holds beside the platform and the logic (which the
# top-level CMakeLists builds for both systems alike): the Win32 API the
# backend calls, the suite's programs as Windows executables, and the tests
# that run under Wine.

# The backend asks for nothing newer than Windows NT 4.0 and looks up at run
# time what only later systems have; what it needs of the Windows headers
# stays its own, so that each program chooses its own.
target_compile_definitions(nox_platform PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0400)
target_link_libraries(nox_platform PUBLIC user32 shell32 advapi32)

add_subdirectory(tools/suite-win32)

enable_testing()
add_subdirectory(tests/windows)
include(cmake/windows-setup.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/windows-ui.cmake)
