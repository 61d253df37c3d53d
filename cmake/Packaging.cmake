# `cpack -G DEB` in the build folder makes quillomat_VERSION_ARCH.deb from the install rules.
# The libraries it needs are found by dpkg-shlibdeps; what the program loads at run time without
# linking to it comes with those libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillomat)
set(CPACK_PACKAGE_VENDOR "Vandrel")
set(CPACK_PACKAGE_CONTACT "Vandrel <support@vandrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Study how web pages present themselves to search engines")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillomat harvests the keywords of the pages a page links to, counts terms in search\n\
results and crawls sites for their meta tags and broken links. The desktop program answers\n\
to the names quillomat, harvena, rankodex and pathomir; quillomat-cli runs the same jobs\n\
without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.vandrel.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The crawl store's SQLite driver is a plugin Qt Sql loads by name, so no library pulls it in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# The PostgreSQL driver, for a store on a server: only teams that have one need it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
include(CPack)
