# RDKit, which computes the descriptors of tessaly-build --molecules. Debian's librdkit-dev has no
# CMake package file: its headers and libraries are found by name. Its headers need Boost's
# (libboost-dev) and gzipped molecule files need zlib.
set(tessaly_rdkit_parts Descriptors PartialCharges Subgraphs Fingerprints ChemTransforms FileParsers
    SmilesParse SubstructMatch GraphMol RDGeneral)
find_path(RDKIT_INCLUDE_DIR GraphMol/ROMol.h PATH_SUFFIXES rdkit)
find_path(RDKIT_BOOST_INCLUDE_DIR boost/config.hpp)
find_package(ZLIB QUIET)
set(tessaly_rdkit_found TRUE)
if(NOT RDKIT_INCLUDE_DIR OR NOT RDKIT_BOOST_INCLUDE_DIR OR NOT ZLIB_FOUND)
  set(tessaly_rdkit_found FALSE)
endif()
set(tessaly_rdkit_libraries)
foreach(part ${tessaly_rdkit_parts})
  find_library(RDKIT_${part}_LIBRARY RDKit${part})
  if(NOT RDKIT_${part}_LIBRARY)
    set(tessaly_rdkit_found FALSE)
  endif()
  list(APPEND tessaly_rdkit_libraries ${RDKIT_${part}_LIBRARY})
endforeach()

option(TESSALY_RDKIT "Compute descriptors from molecules in tessaly-build (needs RDKit)"
       ${tessaly_rdkit_found})
if(TESSALY_RDKIT)
  if(NOT tessaly_rdkit_found)
    message(FATAL_ERROR "TESSALY_RDKIT is on, but RDKit was not found (Debian: librdkit-dev, "
                        "rdkit-data, libboost-dev, zlib1g-dev)")
  endif()
  # The fragment table's folder; RDBASE overrides it when the program runs.
  find_path(TESSALY_RDKIT_DATA_DIR FragmentDescriptors.csv
            PATHS /usr/share/RDKit/Data /usr/local/share/RDKit/Data)
  if(NOT TESSALY_RDKIT_DATA_DIR)
    message(WARNING "RDKit's FragmentDescriptors.csv (rdkit-data) was not found: tessaly-build "
                    "will look in /usr/share/RDKit/Data or $RDBASE/Data")
    set(TESSALY_RDKIT_DATA_DIR /usr/share/RDKit/Data)
  endif()
  add_library(tessaly_rdkit INTERFACE)
  # As system headers: RDKit's and Boost's own warnings are not ours.
  target_include_directories(tessaly_rdkit SYSTEM INTERFACE ${RDKIT_INCLUDE_DIR}
                                                            ${RDKIT_BOOST_INCLUDE_DIR})
  target_link_libraries(tessaly_rdkit INTERFACE ${tessaly_rdkit_libraries} ZLIB::ZLIB)
  message(STATUS "tessaly-build computes descriptors with RDKit (${RDKIT_INCLUDE_DIR})")
else()
  message(STATUS "tessaly-build without RDKit: --molecules is refused")
endif()
