# The bundled data folder sample/nci goes beside the programs as the folder "data", where the
# program looks first. Copied at every build, so an edit of the sample reaches the build.
add_custom_target(tessaly_bundled_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory
          ${PROJECT_SOURCE_DIR}/sample/nci ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data
  COMMENT "Copying the bundled data folder to ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data"
  VERBATIM)
