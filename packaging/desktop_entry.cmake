# Run at install time (install(CODE) in packaging/CMakeLists.txt): a desktop
# entry with the program named by its full installed path, so that the
# menu shows it and it starts from any prefix, also one whose bin/ is not on
# the desktop session's PATH. The path is the prefix as installed, without
# DESTDIR, which only stages the files.

# The path as one argument of an Exec key: in double quotes, with " ` $ and
# \ escaped, when it holds a character the desktop entry format
# reserves; then the escapes of every string value (\ doubled) and of
# Exec's field codes (% doubled).
function(quorel_exec_argument path out)
  if(path MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" path "${path}")
    set(path "\"${path}\"")
  endif()
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "%" "%%" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Installs SOURCE, whose Exec line ends with PROGRAM and whose TryExec is
# PROGRAM, into PREFIX/DATADIR/applications with both naming
# PREFIX/BINDIR/PROGRAM. WORK is a folder of the build tree for the copy.
function(quorel_install_entry source program bindir datadir work)
  if(IS_ABSOLUTE "${bindir}")
    set(path "${bindir}/${program}")
  else()
    set(path "${CMAKE_INSTALL_PREFIX}/${bindir}/${program}")
  endif()
  if(path MATCHES "[\n\r]")
    message(FATAL_ERROR "${path}: a desktop entry cannot name a path with a line break in it")
  endif()
  file(READ "${source}" entry)
  string(REGEX MATCH "\nExec=[^\n]*${program}\n" exec "${entry}")
  string(FIND "${entry}" "\nTryExec=${program}\n" try_exec)
  if(NOT exec OR try_exec EQUAL -1)
    message(FATAL_ERROR "${source}: no Exec line ending in ${program}, or no TryExec=${program}")
  endif()
  string(REGEX REPLACE "${program}\n$" "" exec_start "${exec}")
  quorel_exec_argument("${path}" argument)
  string(REPLACE "${exec}" "${exec_start}${argument}\n" entry "${entry}")
  string(REPLACE "\\" "\\\\" try_exec_path "${path}")
  string(REPLACE "\nTryExec=${program}\n" "\nTryExec=${try_exec_path}\n" entry "${entry}")
  get_filename_component(name "${source}" NAME)
  file(WRITE "${work}/${name}" "${entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${datadir}/applications" TYPE FILE FILES "${work}/${name}")
  # file(INSTALL) lists what it installed in this function's scope: the
  # install's manifest (what uninstall removes) is the caller's.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
