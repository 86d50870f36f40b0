# Each layer's library exports an include root that holds only its own folder: a folder of the
# build tree with one link, <layer> -> src/<layer>. "data/..." then resolves for whatever links
# tessaly_data, and an include of a layer that is not linked fails to compile instead of waiting
# for the linker. Quoted includes also search the including file's own folder, which is enough
# for a layer's own headers.
function(tessaly_layer_includes target layer)
  set(root ${PROJECT_BINARY_DIR}/include/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
