# The engine is built from layers; each layer is an object library that may include only headers of
# its own layer and of the layers it names as lower. tevo_check_layers() turns that rule into a build
# step, so an upward #include fails the build.

set(TEVO_LAYERS "" CACHE INTERNAL "")

# tevo_layer(NAME LOWER <layers...> SOURCES <files...> [UP <headers...>])
# UP names the few headers of higher layers that this layer may still include (see src/CMakeLists.txt).
function(tevo_layer name)
  cmake_parse_arguments(L "" "" "LOWER;SOURCES;GENERATED;UP" ${ARGN})
  add_library(tevo_${name} OBJECT ${L_SOURCES} ${L_GENERATED})
  target_include_directories(tevo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR})
  set(TEVO_LAYERS ${TEVO_LAYERS} ${name} CACHE INTERNAL "")
  set(TEVO_LAYER_${name}_LOWER "${L_LOWER}" CACHE INTERNAL "")
  set(TEVO_LAYER_${name}_UP "${L_UP}" CACHE INTERNAL "")
  set(files "")
  foreach(f ${L_SOURCES})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND files ${abs})
    get_filename_component(dir ${abs} DIRECTORY)
    get_filename_component(stem ${abs} NAME_WE)
    if(EXISTS ${dir}/${stem}.h)
      list(APPEND files ${dir}/${stem}.h)
    endif()
  endforeach()
  set(TEVO_LAYER_${name}_FILES "${files}" CACHE INTERNAL "")
endfunction()

# Header-only files of a layer (templates, declarations).
function(tevo_layer_headers name)
  set(files ${TEVO_LAYER_${name}_FILES})
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND files ${abs})
  endforeach()
  set(TEVO_LAYER_${name}_FILES "${files}" CACHE INTERNAL "")
endfunction()

function(tevo_check_layers target)
  set(spec "")
  foreach(layer ${TEVO_LAYERS})
    string(REPLACE ";" "," lower "${TEVO_LAYER_${layer}_LOWER}")
    string(REPLACE ";" "," files "${TEVO_LAYER_${layer}_FILES}")
    string(REPLACE ";" "," up "${TEVO_LAYER_${layer}_UP}")
    string(APPEND spec "${layer}|${lower}|${files}|${up}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${spec}")
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -DSPEC=${CMAKE_BINARY_DIR}/layers.txt -DROOT=${PROJECT_SOURCE_DIR}/src
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the include rules of the layers" VERBATIM)
endfunction()
