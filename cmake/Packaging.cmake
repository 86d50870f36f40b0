# The Debian package: `cpack -G DEB` in the build folder writes tessaly_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tessaly developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "choose molecular descriptors by their correlations")
# Lines of the extended description stay within Debian's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaly reads precomputed correlation matrices between molecular
descriptors and, for one chosen descriptor, shows the descriptors
positively correlated with it, those uncorrelated with it and those
negatively correlated with it, each filtered by a standardized-entropy
threshold. It comes with a data folder of descriptors for a public set of
molecules, tessaly-build to make a data folder from a descriptor table (or
from SMILES and SD files, computing the descriptors with RDKit) and
tessaly-query to print the lists for scripts.")
set(CPACK_PACKAGE_CONTACT "The Tessaly developers <tessaly@brunnhold.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian refuses unstripped programs in a package.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brunnhold.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# RDKit's libraries come through the shared-library dependencies; its fragment table, which
# tessaly-build --molecules counts fragments by, is data.
if(TESSALY_RDKIT)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS rdkit-data)
endif()

include(CPack)
