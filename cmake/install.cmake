# Installing and packaging: the programs (kinfolio_programs: kinfolio and every tool), their
# manual pages, and the copyright and changelog files.
#
# A manual page is man/NAME.SECTION.scd, written for scdoc; every such file is made into a
# page and installed, so a new tool only needs its file there.
#   make install [PREFIX=/usr/local] [DESTDIR=...]   cmake --install build
#   make package                                      cpack: build/kinfolio_VERSION_ARCH.deb

include(GNUInstallDirs)

install(TARGETS ${kinfolio_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT WIN32)
  find_program(KINFOLIO_SCDOC scdoc REQUIRED)
  find_program(KINFOLIO_GZIP gzip REQUIRED)
  file(GLOB manual_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.scd)
  set(manual_pages "")
  foreach(source IN LISTS manual_sources)
    get_filename_component(page ${source} NAME_WLE)  # kinfolio.1
    string(REGEX MATCH "[1-9]$" section ${page})
    if(NOT section)
      message(FATAL_ERROR "${source}: the name must end in the section, as in NAME.1.scd")
    endif()
    set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
    # gzip -n: no name or time in the file, so the same page gives the same bytes.
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "'${KINFOLIO_SCDOC}' < '${source}' | '${KINFOLIO_GZIP}' -9n > '${output}'"
      DEPENDS ${source}
      COMMENT "Manual page ${page}"
      VERBATIM)
    list(APPEND manual_pages ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${manual_pages})

  # The copyright and changelog files Debian wants in every package.
  set(package_doc ${CMAKE_BINARY_DIR}/package-doc)
  add_custom_command(
    OUTPUT ${package_doc}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_doc}
    COMMAND sh -c "'${KINFOLIO_GZIP}' -9n < '${CMAKE_SOURCE_DIR}/packaging/changelog' > '${package_doc}/changelog.gz'"
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
  add_custom_target(package_doc ALL DEPENDS ${package_doc}/changelog.gz)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${package_doc}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kinfolio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kinfolio developers <kinfolio@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "family worksheets from Personal Ancestral File 2.x databases")
# The long description, after the summary line; CPack indents its lines and marks the empty
# one as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kinfolio writes the family worksheet of one person (parents, events,
marriages, children, the children's marriages, grandchildren and notes)
from a genealogy database kept by Personal Ancestral File 2.x, to the
screen, a printer or a text file. It finds the person by record number
or through a search form, and only ever reads the database.

The package also holds kinfolio-import, which builds such a database
from a GEDCOM file, and tools that list, export and check databases.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
