# tovra_library(NAME dir [RECURSIVE] DEPS ...): a static library of every .cpp in the
# folder (RECURSIVE: and in its family folders). New source files are picked up
# without editing the list (CONFIGURE_DEPENDS).
function(tovra_library name)
  cmake_parse_arguments(ARG "RECURSIVE" "" "DEPS" ${ARGN})
  if(ARG_RECURSIVE)
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  else()
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_definitions(${name} PUBLIC TOVRA_VERSION_TEXT="${TOVRA_VERSION_TEXT}")
endfunction()

# tovra_test_folder(name DEPS ...): one GoogleTest executable per tests/ folder,
# made of every test_*.cpp in it, each test registered with CTest.
function(tovra_test_folder name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  if(ARG_GUI)
    # Widget tests: a QApplication main and the screens' test support.
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} tovra_testsupport_telas tovra_testsupport GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} tovra_testsupport tovra_testmain GTest::gtest GTest::gmock)
  endif()
  # The tests read Portuguese whatever the machine's locale (LANG=en_US.UTF-8 on
  # some CI machines); a test that wants another language chooses it itself.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOVRA_IDIOMA=PT" TIMEOUT 300)
endfunction()
