# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) after it has installed the files
# into its staging folder and before it packs them. A Debian package carries
# /usr/share/doc/PACKAGE/copyright and changelog.Debian.gz, its manual pages
# compressed and its programs stripped as dh_strip leaves them; a plain
# "cmake --install" does none of that, so it happens here. gzip -n keeps the
# name and time stamp out, so the same sources make the same package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
file(STRINGS "${CPACK_TESSARIN_DEBIAN_CHANGELOG}" top LIMIT_COUNT 1)
if(NOT top MATCHES "^${CPACK_PACKAGE_NAME} \\(([^)]*)\\)" OR NOT CMAKE_MATCH_1 STREQUAL version)
  message(FATAL_ERROR "${CPACK_TESSARIN_DEBIAN_CHANGELOG} has no entry for ${version} at the top: "
                      "add one for the package being made")
endif()

function(set_file_mode file)
  file(CHMOD "${file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

function(gzip_into source target)
  execute_process(COMMAND gzip -9n --stdout "${source}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  set_file_mode("${target}")
endfunction()

set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# CPACK_STRIP_FILES has stripped the programs of their symbols; the
# compiler's .comment and the .note section are of no use either.
if(CPACK_STRIP_FILES AND CPACK_TESSARIN_STRIP)
  file(GLOB programs "${usr}/bin/*")
  foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_TESSARIN_STRIP}" --remove-section=.comment
                            --remove-section=.note "${program}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip failed on ${program}")
    endif()
  endforeach()
endif()

file(GLOB pages "${usr}/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  gzip_into("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()

set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_TESSARIN_DEBIAN_COPYRIGHT}" "${doc}/copyright")
set_file_mode("${doc}/copyright")
gzip_into("${CPACK_TESSARIN_DEBIAN_CHANGELOG}" "${doc}/changelog.Debian.gz")

set(overrides "${usr}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_TESSARIN_DEBIAN_LINTIAN_OVERRIDES}" "${overrides}/${CPACK_PACKAGE_NAME}")
set_file_mode("${overrides}/${CPACK_PACKAGE_NAME}")
