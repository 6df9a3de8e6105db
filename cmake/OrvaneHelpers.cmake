option(ORVANE_QML_CACHEGEN "Compile the QML views ahead of time" ON)

# orvane_add_library(NAME SOURCES ... [LIBS ...])
# One static library per subsystem folder; headers are included relative to src/.
function(orvane_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# Parsing Qt's, the standard library's and the JSON library's headers took about half
# of every test's compile time. The tests share one precompiled header of them, built
# once by orvane_test_pch with the tests' flags. The compiler refuses a precompiled
# header made with a macro the user lacks, so orvane_test_pch defines none of the
# QT_*_LIB macros, and the header holds nothing that tests them (no QtTest header:
# those test QT_GUI_LIB and the per-folder QT_TESTCASE_* macros).
option(ORVANE_TEST_PCH "Share one precompiled header between the tests" ON)
set(ORVANE_TEST_PCH_HEADERS <QtCore/QtCore> <QtNetwork/QtNetwork> <QCoroTask> <QCoroSignal> <nlohmann/json.hpp>)

function(orvane_use_test_pch name)
  if(NOT ORVANE_TEST_PCH)
    return()
  endif()
  if(NOT TARGET orvane_test_pch)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/orvane_test_pch.cpp
      CONTENT "// Generated: owns the precompiled header the tests share.\n" @ONLY)
    add_library(orvane_test_pch STATIC ${PROJECT_BINARY_DIR}/generated/orvane_test_pch.cpp)
    # Qt6::Core's macros are every test's too.
    target_link_libraries(orvane_test_pch PRIVATE Qt6::Core)
    foreach(lib Qt6::Network QCoro6::Core QCoro6::Coro nlohmann_json::nlohmann_json)
      target_include_directories(orvane_test_pch SYSTEM PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_compile_options(orvane_test_pch PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O0>")
    set_target_properties(orvane_test_pch PROPERTIES AUTOMOC OFF)
    target_precompile_headers(orvane_test_pch PRIVATE ${ORVANE_TEST_PCH_HEADERS})
    orvane_pch_cache_settings(orvane_test_pch)
  endif()
  target_precompile_headers(${name} REUSE_FROM orvane_test_pch)
  # Loading the header costs seconds; moc's collection file is mostly empty.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  orvane_pch_cache_settings(${name})
endfunction()

# ccache hits with a precompiled header need its sloppiness settings and, with gcc,
# the header named in the preprocessed output.
function(orvane_pch_cache_settings name)
  if(ORVANE_PCH_COMPILER_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${ORVANE_PCH_COMPILER_LAUNCHER}")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# orvane_add_test(NAME SOURCES ... LIBS ... [GUI] [KEYRING])
# A QtTest executable registered with CTest. Logic tests run without a window;
# KEYRING runs the test inside its own D-Bus session with an unlocked keyring
# (under Xvfb as well when it is also GUI).
function(orvane_add_test name)
  cmake_parse_arguments(ARG "GUI;KEYRING" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(ARG_GUI AND NOT ORVANE_BUILD_APP)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  # Test code needs no optimiser (the libraries under test keep theirs); it compiles a third faster.
  target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O0>")
  orvane_use_test_pch(${name})
  set_property(GLOBAL APPEND PROPERTY ORVANE_TEST_TARGETS ${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin/tests)
  if(ARG_KEYRING AND ARG_GUI)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24"
      ${PROJECT_SOURCE_DIR}/scripts/with-keyring $<TARGET_FILE:${name}>)
  elseif(ARG_KEYRING)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-keyring $<TARGET_FILE:${name}>)
  elseif(ARG_GUI)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}>)
  endif()
  # Each test gets its own single-instance socket: apps started by tests never meet
  # each other nor a developer's running app.
  set(env "ORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "ORVANE_BIN_DIR=${PROJECT_BINARY_DIR}/bin" "QTWEBENGINE_DISABLE_SANDBOX=1"
    "ORVANE_INSTANCE_DIR=${PROJECT_BINARY_DIR}/test-runtime/${name}")
  if(NOT ARG_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# orvane_add_qml_module(NAME URI <Orvane.X> [SOURCES ...] [QML_FILES ...] [RESOURCES ...] [LIBS ...])
# The views of one subsystem as a static QML module. QML files land flat at
# qrc:/<URI path>/<File>.qml whatever subfolder they live in, so every view of a
# module sees the others without imports. C++ types in SOURCES register
# themselves with QML_ELEMENT / QML_SINGLETON. Apps and view tests pick up every
# module with orvane_link_qml_modules().
function(orvane_add_qml_module name)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;RESOURCES;LIBS" ${ARGN})
  foreach(file ${ARG_QML_FILES})
    get_filename_component(base ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${base})
  endforeach()
  string(REPLACE "." "/" uri_path ${ARG_URI})
  qt_add_library(${name} STATIC)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} Qt6::Qml Qt6::Quick Qt6::QuickControls2)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  # The generated type registrations include the headers by file name.
  foreach(file ${ARG_SOURCES})
    get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/${file} DIRECTORY)
    target_include_directories(${name} PRIVATE ${dir})
  endforeach()
  set(extra)
  if(ARG_SOURCES)
    list(APPEND extra SOURCES ${ARG_SOURCES})
  endif()
  if(ARG_QML_FILES)
    list(APPEND extra QML_FILES ${ARG_QML_FILES})
  endif()
  if(ARG_RESOURCES)
    list(APPEND extra RESOURCES ${ARG_RESOURCES})
  endif()
  # Ahead-of-time QML compilation can be switched off to build faster on a busy machine.
  if(NOT ORVANE_QML_CACHEGEN)
    list(APPEND extra NO_CACHEGEN)
  endif()
  qt_add_qml_module(${name}
    URI ${ARG_URI}
    VERSION 1.0
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
    IMPORT_PATH ${PROJECT_BINARY_DIR}/qml
    ${extra})
  string(REPLACE "." "_" plugin_class ${ARG_URI})
  set_property(GLOBAL APPEND PROPERTY ORVANE_QML_PLUGINS ${name}plugin)
  set_property(GLOBAL APPEND PROPERTY ORVANE_QML_PLUGIN_CLASSES ${plugin_class}Plugin)
endfunction()

# orvane_link_qml_modules(TARGET): links every QML module added so far into an
# executable and imports their static plugins (Q_IMPORT_QML_PLUGIN must sit in
# the executable itself, or the linker drops it).
function(orvane_link_qml_modules target)
  get_property(plugins GLOBAL PROPERTY ORVANE_QML_PLUGINS)
  get_property(classes GLOBAL PROPERTY ORVANE_QML_PLUGIN_CLASSES)
  set(content "// Generated: imports the static QML modules of Orvane.\n#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(class ${classes})
    string(APPEND content "Q_IMPORT_QML_PLUGIN(${class})\n")
  endforeach()
  set(out ${PROJECT_BINARY_DIR}/generated/orvane_qml_imports.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE ${plugins})
endfunction()
