# The engine is built from layers. A layer is a folder of src/ (the registry is the one file
# src/registration.cpp) and an object library of every source in it. A file may include the headers
# of its own layer and of the layers below it; tevo_check_layers() turns that rule into a build step
# that runs before any layer compiles, so an upward #include fails the build.
#
# A layer's sources are globbed, not listed: a file's folder is its layer, so putting a file into a
# folder is all it takes to build it in that layer (CONFIGURE_DEPENDS re-runs the glob when a folder
# gains or loses a file). Flex scanners (scan_NAME.l) and bison grammars (parse_NAME.y) are
# generated into the same folder of the build tree, so "readers/parse_mdl.hpp" names the generated
# header from anywhere.

set(TEVO_LAYERS "" CACHE INTERNAL "")

# tevo_layer(NAME [FILES <files>] [BELOW <layers>] [ALSO <headers>] [EXCLUDE <files>])
#   FILES    the layer's files when it is not a folder named NAME
#   BELOW    the layers directly below it (the check follows them down)
#   ALSO     single headers of a higher layer that this layer may include all the same
#   EXCLUDE  files of the folder that are not part of the library (a program's main file)
function(tevo_layer name)
  cmake_parse_arguments(L "" "" "FILES;BELOW;ALSO;EXCLUDE" ${ARGN})
  set(root ${PROJECT_SOURCE_DIR}/src)
  if(L_FILES)
    set(where "")
    foreach(f ${L_FILES})
      list(APPEND where ${root}/${f})
    endforeach()
    set(files ${where})
  else()
    set(where ${root}/${name})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${where}/*.cpp ${where}/*.l ${where}/*.y)
  endif()
  foreach(f ${L_EXCLUDE})
    list(REMOVE_ITEM files ${root}/${f})
  endforeach()

  set(sources "")
  set(generated "")
  foreach(f ${files})
    get_filename_component(ext ${f} LAST_EXT)
    get_filename_component(stem ${f} NAME_WE)
    file(RELATIVE_PATH rel ${root} ${f})
    get_filename_component(reldir ${rel} DIRECTORY)
    set(out ${PROJECT_BINARY_DIR}/src/${reldir})
    if(ext STREQUAL ".y")
      bison_target(${stem} ${f} ${out}/${stem}.cpp DEFINES_FILE ${out}/${stem}.hpp)
      list(APPEND generated ${BISON_${stem}_OUTPUT_SOURCE})
    elseif(ext STREQUAL ".l")
      flex_target(${stem} ${f} ${out}/${stem}.cpp)
      list(APPEND generated ${FLEX_${stem}_OUTPUTS})
      # a scanner includes the token codes of the grammar of its format
      string(REGEX REPLACE "^scan_" "parse_" grammar ${stem})
      get_filename_component(dir ${f} DIRECTORY)
      if(EXISTS ${dir}/${grammar}.y)
        add_flex_bison_dependency(${stem} ${grammar})
      endif()
    else()
      list(APPEND sources ${f})
    endif()
  endforeach()
  # generated code is not ours to keep warning-free
  set_source_files_properties(${generated} PROPERTIES
    COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-unused-parameter")

  add_library(tevo_${name} OBJECT ${sources} ${generated})
  target_include_directories(tevo_${name} PUBLIC ${root} ${PROJECT_BINARY_DIR}/src)
  set(TEVO_LAYERS ${TEVO_LAYERS} ${name} CACHE INTERNAL "")
  string(REPLACE ";" "," where "${where}")
  string(REPLACE ";" "," below "${L_BELOW}")
  string(REPLACE ";" "," also "${L_ALSO}")
  set(TEVO_LAYER_${name} "${name}|${where}|${below}|${also}" CACHE INTERNAL "")
endfunction()

# Writes the layer table for cmake/CheckLayers.cmake and makes every layer wait for the check.
function(tevo_check_layers target)
  set(spec "")
  foreach(layer ${TEVO_LAYERS})
    string(APPEND spec "${TEVO_LAYER_${layer}}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${spec}")
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -DSPEC=${CMAKE_BINARY_DIR}/layers.txt -DROOT=${PROJECT_SOURCE_DIR}/src
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the include rules of the layers" VERBATIM)
  foreach(layer ${TEVO_LAYERS})
    add_dependencies(tevo_${layer} ${target})
  endforeach()
endfunction()
