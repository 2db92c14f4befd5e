# What the Windows build holds, included by the top-level CMakeLists when
# cross-building: the Win32 backend of the platform, the suite's programs as
# Windows executables, and the tests that run under Wine.

file(GLOB NOX_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
add_library(nox_win32 STATIC ${NOX_WIN32_SOURCES})
target_include_directories(nox_win32 PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(nox_win32 PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0400)
target_link_libraries(nox_win32 PUBLIC user32 shell32 advapi32)

add_subdirectory(tools/suite-win32)

enable_testing()
add_subdirectory(tests/windows)
