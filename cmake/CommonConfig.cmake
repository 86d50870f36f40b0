# Compiler settings shared by every target of the project.
add_library(tessaly_warnings INTERFACE)
target_compile_options(tessaly_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual)

# CI builds with warnings as errors (TESSALY_WERROR=ON in the environment or the cache); a
# developer's build only shows them.
set(_werror_default OFF)
if("$ENV{TESSALY_WERROR}" STREQUAL "ON")
  set(_werror_default ON)
endif()
option(TESSALY_WERROR "Treat compiler warnings as errors" ${_werror_default})
if(TESSALY_WERROR)
  target_compile_options(tessaly_warnings INTERFACE -Werror)
endif()
