# The layers of src/ kept by the build.
#
# Every library and executable of src/ and tools/ is entered with
#
#   qor_layer(<target> [NO_WIDGETS])
#
# right after its add_library/add_executable. The target's headers (the .h
# files among its sources) are then reached as "<folder>/<name>.h" through
# the target alone: its public include folder, <build>/include/<target>/,
# holds one small forwarding header for each of them, and nothing exposes
# src/ as a whole. Code that includes a header of a target it does not link
# fails to compile. A new header needs nothing but its line in the target's
# sources.
#
# NO_WIDGETS marks a target that, with everything it links, stays free of Qt
# Widgets (the logic targets and the command-line tools).
#
# <build>/layers.txt lists what each entered target holds and links; the
# layer check (tests/layers) reads it together with the sources' #include
# lines.

set(QOR_HEADER_STAGE ${CMAKE_BINARY_DIR}/include)
set(QOR_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers.txt)
# The Qt modules whose headers and links the layer check knows.
set(QOR_QT_MODULES Core Gui Widgets Sql PrintSupport Test Concurrent)

function(qor_layer target)
  cmake_parse_arguments(L "NO_WIDGETS" "" "" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qor_layer(${target}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
    target_include_directories(${target} PUBLIC ${QOR_HEADER_STAGE}/${target})
  else()
    target_include_directories(${target} PRIVATE ${QOR_HEADER_STAGE}/${target})
  endif()
  set_property(TARGET ${target} PROPERTY QOR_NO_WIDGETS ${L_NO_WIDGETS})
  qor_precompiled_library_headers(${target})
  set_property(GLOBAL APPEND PROPERTY QOR_LAYER_TARGETS ${target})
  # The sources are read once the whole project is configured, so that
  # target_sources() calls after this one count too. (A deferred call reads
  # its variables only when it runs: the name goes in as written here.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _qor_stage_headers [[${target}]])")
endfunction()

# Writes <build>/include/<target>/<folder>/<name>.h for each header of the
# target below src/, and removes forwarding headers whose header left it.
function(_qor_stage_headers target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(stage ${QOR_HEADER_STAGE}/${target})
  set(wanted)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE header)
    cmake_path(IS_PREFIX QOR_SOURCE_ROOT ${header} NORMALIZE below_src)
    if(NOT below_src)
      continue()
    endif()
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${QOR_SOURCE_ROOT} OUTPUT_VARIABLE relative)
    file(CONFIGURE OUTPUT ${stage}/${relative}
      CONTENT "// Made by the build: ${target} gives its header ${relative}.\n#include \"${header}\"\n")
    list(APPEND wanted ${stage}/${relative})
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${stage}/*)
  foreach(file IN LISTS present)
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()
endfunction()

# The targets of a folder and of its subfolders.
function(_qor_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _qor_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Writes <build>/layers.txt: one line for each fact, "<target> <what> <values>",
# values separated by ";". Called once, at the end of the configuration.
function(_qor_write_layers)
  get_property(entered GLOBAL PROPERTY QOR_LAYER_TARGETS)
  set(text "root ${CMAKE_SOURCE_DIR}\n")
  foreach(target IN LISTS entered)
    get_target_property(type ${target} TYPE)
    get_target_property(no_widgets ${target} QOR_NO_WIDGETS)
    string(APPEND text
      "target ${target}\n"
      "${target} type ${type}\n"
      "${target} nowidgets ${no_widgets}\n"
      "${target} dir $<TARGET_PROPERTY:${target},SOURCE_DIR>\n"
      "${target} sources $<TARGET_PROPERTY:${target},SOURCES>\n"
      "${target} links $<TARGET_PROPERTY:${target},LINK_LIBRARIES>\n"
      "${target} includes $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>\n")
    if(type STREQUAL "EXECUTABLE")
      string(APPEND text "${target} file $<TARGET_FILE:${target}>\n")
    endif()
  endforeach()
  foreach(module IN LISTS QOR_QT_MODULES)
    set(qt Qt6::${module})
    string(APPEND text
      "qt ${qt}\n"
      "${qt} includes $<TARGET_PROPERTY:${qt},INTERFACE_INCLUDE_DIRECTORIES>\n"
      "${qt} links $<TARGET_PROPERTY:${qt},INTERFACE_LINK_LIBRARIES>\n")
  endforeach()
  # A target of src/ or tools/ that was never entered would escape the check.
  _qor_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX QOR_SOURCE_ROOT ${dir} NORMALIZE in_src)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${dir} NORMALIZE in_project)
    cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(NOT type STREQUAL "UTILITY" AND NOT target IN_LIST entered
       AND (in_src OR (in_project AND relative MATCHES "^tools(/|$)")))
      string(APPEND text "unentered ${target}\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${QOR_LAYERS_FILE} CONTENT "${text}")
endfunction()

set(QOR_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _qor_write_layers)
