# The project's version for the programs' --version, from project(): one generated header.
configure_file(${PROJECT_SOURCE_DIR}/cmake/tessaly_version.h.in
               ${PROJECT_BINARY_DIR}/generated/tessaly_version.h @ONLY)
add_library(tessaly_version INTERFACE)
target_include_directories(tessaly_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
