# The editor (velmar) on wxWidgets 3.2 with its GL canvas, and its GUI tests. Built only when
# wxWidgets is found; the engine and the command-line renderer never need it.
find_package(wxWidgets 3.2 QUIET COMPONENTS gl html core base)
if(NOT wxWidgets_FOUND)
  message(STATUS "wxWidgets 3.2 not found: the editor (velmar) and its GUI tests are not built")
  return()
endif()
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)
# GTK itself, for what wx leaves out on GTK (menu columns) and for the native print surface.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

# The wx backend of the platform layer: only these sources and the entry point include wx.
file(GLOB VELMAR_WX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/wx/*.cpp)
add_library(velmar_wx STATIC ${VELMAR_WX_SOURCES})
# The root for "resources/..." (menu table, icon).
target_include_directories(velmar_wx PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
target_include_directories(velmar_wx SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(velmar_wx PUBLIC ${wxWidgets_DEFINITIONS})
target_compile_options(velmar_wx PUBLIC ${wxWidgets_CXX_FLAGS})
target_link_libraries(velmar_wx PUBLIC velmar_engine ${wxWidgets_LIBRARIES} OpenGL::GLX X11::X11
  PkgConfig::GTK3)

add_executable(velmar ${CMAKE_SOURCE_DIR}/src/main/velmar.cpp)
target_link_libraries(velmar PRIVATE velmar_wx)

# GUI tests: each test program starts its own X server (Xvfb), so they run the same on a desktop,
# in a terminal and in CI.
if(VELMAR_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/tests/wx)
  file(GLOB VELMAR_WX_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wx/*.cpp)
  if(VELMAR_WX_TEST_SOURCES)
    include(GoogleTest)
    add_executable(test_wx ${VELMAR_WX_TEST_SOURCES})
    target_link_libraries(test_wx PRIVATE velmar_wx velmar_test_support)
    set_target_properties(test_wx PROPERTIES CROSSCOMPILING_EMULATOR "${VELMAR_TEST_EMULATOR}")
    gtest_discover_tests(test_wx
      NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
      PROPERTIES RUN_SERIAL TRUE TIMEOUT 300
      DISCOVERY_TIMEOUT 60)
    # Once more on a screen GTK scales by 2 (its own X server, twice the pixels).
    add_test(NAME test_wx_gdk_scale_2 COMMAND test_wx --gtest_filter=ScreenScaleTest.*:EditorWindowTest.ScreenShowsWhatExportDrawsAndKeepsDrawingAfterIt
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(test_wx_gdk_scale_2 PROPERTIES ENVIRONMENT GDK_SCALE=2 RUN_SERIAL TRUE
      TIMEOUT 300)
  endif()
endif()
