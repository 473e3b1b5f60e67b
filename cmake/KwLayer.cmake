# kw_add_layer(<layer> SOURCES <sources...> [BELOW <layers...>]): the static library kw_<layer>
# with the project's settings, linking only the layers below it that it names.
function(kw_add_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;BELOW")
  add_library(kw_${layer} STATIC ${arg_SOURCES})
  target_include_directories(kw_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(kw_${layer} PUBLIC KW_VERSION="${PROJECT_VERSION}")
  target_link_libraries(kw_${layer} PRIVATE kw_warnings)
  foreach(below IN LISTS arg_BELOW)
    target_link_libraries(kw_${layer} PUBLIC kw_${below})
  endforeach()
endfunction()

# kw_add_layer_here(<layer> [<layers below...>]): the layer made of every .cpp file of the
# calling folder.
function(kw_add_layer_here layer)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kw_add_layer(${layer} SOURCES ${sources} BELOW ${ARGN})
endfunction()
