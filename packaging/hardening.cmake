# Debian's hardening flags for the release programs, as dpkg-buildflags gives
# them with every hardening feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all):
# _FORTIFY_SOURCE, the stack protector and read-only relocations bound at
# start-up (relro, bindnow). The optimisation and debug levels stay the build
# type's. Without dpkg-buildflags (another distribution) the same by hand.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run from the source directory: its path is mapped to "." in the debug
    # information (reproducible builds), unless it holds unusual characters.
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "DEB_${kind}_MAINT_STRIP=-O2 -g" "${DPKG_BUILDFLAGS}" --get ${kind}
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(QUOREL_HARDENING_${kind} UNIX_COMMAND "${flags}")
  endforeach()
else()
  set(QUOREL_HARDENING_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(QUOREL_HARDENING_CXXFLAGS -fstack-protector-strong)
  set(QUOREL_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()
add_compile_options(${QUOREL_HARDENING_CPPFLAGS} ${QUOREL_HARDENING_CXXFLAGS})
add_link_options(${QUOREL_HARDENING_LDFLAGS})
