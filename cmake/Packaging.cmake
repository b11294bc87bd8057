# What an install puts in place, and the archives that the build makes itself (the Debian and rpm
# packages are their own tools', from debian/ and packaging/randtable.spec):
#   Linux:   the program, its manual page, LICENSE and NEWS; the target package_tarball makes
#            randtable-VERSION-TRIPLET.tar.gz of the static program (cmake/MakeTarball.cmake).
#   Windows: the target package_zip makes randtable-VERSION-win32.zip (cmake/MakeWindowsZip.cmake).
# Every archive entry is dated SOURCE_DATE_EPOCH (the commit's time unless it is set).
include(GNUInstallDirs)

set(RANDTABLE_STAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${RANDTABLE_STAGING_DIR})

if(WIN32)
  # The zip's files lie at its top folder; text files get CR LF line ends.
  install(TARGETS randtable RUNTIME DESTINATION .)
  foreach(text IN ITEMS README.md:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text "${text}")
    list(GET text 0 from)
    list(GET text 1 to)
    file(READ ${PROJECT_SOURCE_DIR}/${from} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    set(written "")
    if(EXISTS ${RANDTABLE_STAGING_DIR}/${to})
      file(READ ${RANDTABLE_STAGING_DIR}/${to} written)
    endif()
    if(NOT written STREQUAL content)
      file(WRITE ${RANDTABLE_STAGING_DIR}/${to} "${content}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${from})
  endforeach()
  install(FILES ${RANDTABLE_STAGING_DIR}/README.txt ${RANDTABLE_STAGING_DIR}/LICENSE.txt
    DESTINATION .)
  # The zip: `cmake --build BUILD --target package_zip`.
  add_custom_target(package_zip
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DVERSION=${PROJECT_VERSION} -DPROGRAM=$<TARGET_FILE:randtable> -DOBJCOPY=${CMAKE_OBJCOPY}
      -P ${PROJECT_SOURCE_DIR}/cmake/MakeWindowsZip.cmake
    DEPENDS randtable
    COMMENT "randtable-${PROJECT_VERSION}-win32.zip"
    VERBATIM)
  return()
endif()

install(TARGETS randtable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripping install (`--strip`) also drops the compiler's .comment note (an absolute
# CMAKE_INSTALL_BINDIR takes no prefix).
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  set(installed_bindir "${CMAKE_INSTALL_BINDIR}")
else()
  set(installed_bindir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}${installed_bindir}/randtable\"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"objcopy could not strip the installed program\")
    endif()
  endif()")
install(FILES ${PROJECT_SOURCE_DIR}/man/randtable.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence and the program's changelog (NEWS, plain text). Each package format puts its own
# copyright file beside them, as it wants it (debian/copyright, the spec's %license).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The statically linked program, BUILD/static/randtable, from the program's objects, and its
# tarball randtable-VERSION-TRIPLET.tar.gz with the debug file beside it
# (cmake/MakeTarball.cmake): `cmake --build BUILD --target package_tarball`, part of the default
# target where RANDTABLE_ARCHIVES is on (the package presets).
option(RANDTABLE_ARCHIVES "Make the static tarball in the default target" OFF)
if(RANDTABLE_STATIC)
  if(CMAKE_CROSSCOMPILING)
    set(triplet ${RANDTABLE_TARGET})
  else()
    set(triplet ${CMAKE_LIBRARY_ARCHITECTURE})
    if(NOT triplet)
      set(triplet ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
    endif()
  endif()
  set(in_all)
  if(RANDTABLE_ARCHIVES)
    set(in_all ALL)
  endif()
  add_executable(randtable_static ${PROJECT_SOURCE_DIR}/program/main.cpp)
  set_target_properties(randtable_static PROPERTIES OUTPUT_NAME randtable
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/static RANDTABLE_STATIC ON)
  target_link_libraries(randtable_static PRIVATE randtable_code_options randtable_core
    randtable_platform_io randtable_platform_process randtable_static_options)
  add_custom_target(package_tarball ${in_all}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
      -DTRIPLET=${triplet} -DPROGRAM=$<TARGET_FILE:randtable_static> -DOBJCOPY=${CMAKE_OBJCOPY}
      -DOUTPUT_DIR=${PROJECT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/MakeTarball.cmake
    DEPENDS randtable_static
    COMMENT "randtable-${PROJECT_VERSION}-${triplet}.tar.gz"
    VERBATIM)
elseif(RANDTABLE_ARCHIVES)
  message(FATAL_ERROR "RANDTABLE_ARCHIVES needs RANDTABLE_STATIC, the tarball's program")
endif()
