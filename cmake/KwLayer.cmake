# kw_add_layer(<layer> <sources...>): the object library kw_<layer> with the project's settings.
function(kw_add_layer layer)
  add_library(kw_${layer} OBJECT ${ARGN})
  target_include_directories(kw_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kw_${layer} PRIVATE kw_warnings SQLite::SQLite3)
  target_compile_definitions(kw_${layer} PUBLIC KW_VERSION="${PROJECT_VERSION}")
endfunction()

# kw_add_layer_here(<layer>): the layer made of every .cpp file of the calling folder.
function(kw_add_layer_here layer)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kw_add_layer(${layer} ${sources})
endfunction()
