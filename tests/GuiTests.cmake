# Included from tests/CMakeLists.txt; paths are relative to tests/.
if(TARGET zelmora_app)
  find_package(X11 REQUIRED)

  # zelmora_add_gui_tests(<target> FOLDERS <folder>... [SOURCES <file>...] LIBRARIES
  # <library>...): one test program of every *.cpp in the folders (one of them holds
  # its main) and the shared helpers named, each GoogleTest case a CTest test
  # labelled "gui", run on the offscreen platform.
  function(zelmora_add_gui_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;SOURCES;LIBRARIES")
    list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    foreach(folder ${arg_FOLDERS})
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
    add_executable(${target} ${sources})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE ZELMORA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} Qt6::Test GTest::gmock GTest::gtest zelmora_warnings)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS gui TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endfunction()

  zelmora_add_gui_tests(framework_tests FOLDERS framework LIBRARIES zelmora_framework)
  zelmora_add_gui_tests(program_tests FOLDERS app windows SOURCES support/ProgramTesting.cpp
    LIBRARIES zelmora_app)
  # The captions once more at scale 1.5, where text is measured in other pixels.
  add_test(NAME PasswordWindow.EveryCaptionShowsWholeInsideTheWindow.AtScale1.5
           COMMAND program_tests --gtest_filter=PasswordWindow.EveryCaptionShowsWholeInsideTheWindow)
  set_tests_properties(PasswordWindow.EveryCaptionShowsWholeInsideTheWindow.AtScale1.5 PROPERTIES
    LABELS gui TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5")

  # The real program on a real X server (Xvfb), seen from outside.
  add_executable(e2e_window_tool e2e/WindowTool.cpp e2e/CloseWindow.cpp)
  target_link_libraries(e2e_window_tool PRIVATE Qt6::Gui X11::X11 zelmora_warnings)
  add_test(NAME e2e.start_and_quit
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/start_and_quit.sh
                   $<TARGET_FILE:zelmora_encryption> $<TARGET_FILE:e2e_window_tool> ${CMAKE_CURRENT_BINARY_DIR}/e2e)
  set_tests_properties(e2e.start_and_quit PROPERTIES LABELS e2e TIMEOUT 180)
  add_test(NAME e2e.encrypt_decrypt_clipboard
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/encrypt_decrypt_clipboard.sh
                   $<TARGET_FILE:zelmora_encryption> ${CMAKE_CURRENT_BINARY_DIR}/e2e-clipboard)
  set_tests_properties(e2e.encrypt_decrypt_clipboard PROPERTIES LABELS e2e TIMEOUT 180)
  add_test(NAME e2e.no_display
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/no_display.sh $<TARGET_FILE:zelmora_encryption>)
  set_tests_properties(e2e.no_display PROPERTIES LABELS e2e TIMEOUT 120)
endif()
