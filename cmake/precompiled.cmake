# Qt's headers compiled once and shared.
#
# A test program's own code is small; most of its compile time went into Qt's
# headers (<QtTest> alone brings all of QtCore, and QtWidgets' test helpers
# with it), and so did much of a library's. Each test and each library of
# src/ now reads them from a header precompiled once for all the tests, or all
# the libraries, of its kind:
#
#   qor_precompiled_test_headers(<target>)     (qor_add_test, desktop tests)
#   qor_precompiled_library_headers(<target>)  (qor_layer)
#
# right after the add_executable or add_library. Which precompiled header a
# target gets depends on the Qt modules it reaches, itself or through what it
# links (worked out when the whole project is configured): Widgets, Gui
# without Widgets, or Core alone. GCC takes a precompiled header only where the Qt
# modules' macros (QT_GUI_LIB, QT_WIDGETS_LIB, ...) that it was made with are
# defined alike, which is why there is one for each kind. -Winvalid-pch (which
# CMake passes) says so when one is passed over; the build stays correct
# either way, only slower.
#
# Qt's test module is linked through qor_qttest, which gives its headers,
# library and QT_TESTLIB_LIB but not QT_TESTCASE_BUILDDIR/SOURCEDIR: those
# name each test's own folder, so no two folders could share a precompiled
# header with them, and no test asks QFINDTESTDATA for a file.
#
# QOR_PRECOMPILED_HEADERS=OFF builds everything from the plain headers.

# Only GCC's precompiled headers are used: clang's (the fuzz build) check
# their macros more strictly, and that build then also shows any header that
# a source forgot to include.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_qor_pch_default ON)
else()
  set(_qor_pch_default OFF)
endif()
option(QOR_PRECOMPILED_HEADERS "Compile Qt's headers once for the tests and the libraries" ${_qor_pch_default})

add_library(qor_qttest INTERFACE)
target_include_directories(qor_qttest INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(qor_qttest INTERFACE QT_TESTLIB_LIB)
target_link_libraries(qor_qttest INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)

# The three kinds: the Qt modules each is made with, and its headers (the
# tests' add <QtTest>).
set(_qor_pch_widgets_modules Qt6::Widgets Qt6::Gui Qt6::Core)
set(_qor_pch_widgets_headers <QtWidgets>)
set(_qor_pch_gui_modules Qt6::Gui Qt6::Core)
set(_qor_pch_gui_headers <QtGui>)
set(_qor_pch_core_modules Qt6::Core)
set(_qor_pch_core_headers <QtCore>)
set(_qor_pch_std_headers <algorithm> <functional> <memory> <optional> <vector>)

# The target that holds a kind's precompiled header for the tests (use
# "tests") or for the libraries of src/ (use "libraries"), made when it is
# first needed. The tests' holder is an executable and the libraries' a
# library, so that each is compiled with the very flags its users are.
function(_qor_pch_holder use kind out)
  set(holder qor_pch_${use}_${kind})
  if(NOT TARGET ${holder})
    set(dir ${CMAKE_BINARY_DIR}/precompiled)
    set(source ${dir}/${holder}.cpp)
    if(use STREQUAL "tests")
      file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
      add_executable(${holder} EXCLUDE_FROM_ALL ${source})
      target_link_libraries(${holder} PRIVATE qor_qttest)
      set(headers <QtTest>)
    else()
      file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own unit.\n")
      add_library(${holder} STATIC EXCLUDE_FROM_ALL ${source})
      set(headers)
    endif()
    target_link_libraries(${holder} PRIVATE ${_qor_pch_${kind}_modules})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF
      RUNTIME_OUTPUT_DIRECTORY ${dir} ARCHIVE_OUTPUT_DIRECTORY ${dir})
    target_precompile_headers(${holder} PRIVATE ${headers} ${_qor_pch_${kind}_headers} ${_qor_pch_std_headers})
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# The Qt modules (Core, Gui, Widgets, ...) whose usage a target's code gets:
# what it links and, through each target it links, that target's interface.
# A link of $<LINK_ONLY:...> gives no usage and is left out.
function(_qor_qt_modules_of target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(seen)
  set(modules)
  set(queue)
  if(links)
    list(APPEND queue ${links})
  endif()
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<" OR item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(real ${item} ALIASED_TARGET)
    if(real)
      set(name ${real})
    else()
      set(name ${item})
    endif()
    if(name MATCHES "^Qt6::(.+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
    get_target_property(more ${name} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

function(_qor_use_precompiled_headers use target)
  _qor_qt_modules_of(${target} modules)
  if("Widgets" IN_LIST modules)
    set(kind widgets)
  elseif("Gui" IN_LIST modules)
    set(kind gui)
  else()
    set(kind core)
  endif()
  _qor_pch_holder(${use} ${kind} holder)
  target_precompile_headers(${target} REUSE_FROM ${holder})
  if(use STREQUAL "tests")
    # A test's moc output is included by its own source; the unit AUTOMOC adds
    # beside it is empty, and reading the precompiled header into it would
    # cost more than all of it.
    get_target_property(bin ${target} BINARY_DIR)
    set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(_qor_precompiled_headers use target)
  if(NOT QOR_PRECOMPILED_HEADERS)
    return()
  endif()
  # The kind is chosen once every link of the project is known.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _qor_use_precompiled_headers ${use} [[${target}]])")
endfunction()

function(qor_precompiled_test_headers target)
  _qor_precompiled_headers(tests ${target})
endfunction()

# For a library of src/ (qor_layer calls it); executables build as before.
function(qor_precompiled_library_headers target)
  get_target_property(type ${target} TYPE)
  if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
    _qor_precompiled_headers(libraries ${target})
  endif()
endfunction()
