# Precompiled headers: the Qt, GoogleTest and standard headers that nearly every
# file of a group includes are parsed once per group instead of once per file.
#
# Files that compile with the same definitions share one precompiled header:
# the first library of each group makes it and the others reuse it
# (REUSE_FROM). -Winvalid-pch with -Werror turns a header that the compiler
# would quietly skip (definitions that differ) into a build error, so a group
# never loses its header without notice.
#
# Each file still includes what it uses: `-DRANKWRIGHT_PCH=OFF` builds without
# the headers, and tells a missing include at once.

option(RANKWRIGHT_PCH "Precompile the Qt, GoogleTest and standard headers" ON)

set(RW_PCH_STD
  <algorithm> <array> <cmath> <cstring> <functional> <limits> <memory>
  <optional> <utility> <vector>)
set(RW_PCH_QT_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QHash> <QList> <QLocale> <QObject> <QPointer> <QRegularExpression>
  <QSaveFile> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant>)
set(RW_PCH_QT_GUI <QColor> <QFont> <QImage> <QPainter>)
set(RW_PCH_QT_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox>
  <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMdiSubWindow> <QPushButton>
  <QWidget>)
set(RW_PCH_TESTS <gtest/gtest.h> <QSignalSpy> <QTest>)

# rw_pch_use(<owner> <target>...): the targets compile with the header that
# <owner> makes.
function(rw_pch_use owner)
  if(NOT RANKWRIGHT_PCH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(NOT target STREQUAL owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
      rw_moc_file_without_pch(${target})
    endif()
  endforeach()
endfunction()

# rw_pch_make(<owner> <header>...): <owner> makes the group's header.
function(rw_pch_make owner)
  if(NOT RANKWRIGHT_PCH)
    return()
  endif()
  target_precompile_headers(${owner} PRIVATE ${ARGN})
  rw_moc_file_without_pch(${owner})
endfunction()

# The meta-object file of a target's automatic moc compiles whatever moc code
# the target's own files do not include themselves. Where each header that
# needs moc has a file of the same name that includes its moc code (the rule
# for library files), that file is empty, and loading a precompiled header of
# up to 220 MB to compile nothing costs one to two seconds a target: it
# compiles without the header then. (A header whose code lands there after all
# still compiles, only without the precompiled header.)
function(rw_moc_file_without_pch target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    file(STRINGS ${source} meta REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
    if(NOT meta)
      continue()
    endif()
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "\\.h$" ".cpp" own ${source})
    set(included "")
    if(EXISTS ${own})
      file(STRINGS ${own} included REGEX "^#include \"moc_${stem}\\.cpp\"" LIMIT_COUNT 1)
    endif()
    if(NOT included)
      return()
    endif()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

if(RANKWRIGHT_PCH)
  add_compile_options(-Winvalid-pch)
endif()

# Unity builds of the libraries and the test programs: the files of one target
# are compiled in batches, each batch one translation unit, so the precompiled
# header is loaded (most of a small file's compile time) and GoogleTest's and
# Qt's templates are instantiated once a batch instead of once a file. Names at
# file scope (anonymous namespaces, static functions) must differ between the
# files of one folder; the library files that break that rule are listed in
# cmake/unity_alone.cmake. `-DRANKWRIGHT_UNITY=OFF` compiles file by file.
option(RANKWRIGHT_UNITY "Compile each library and test program in batches of files" ON)
set(RANKWRIGHT_UNITY_BATCH 8 CACHE STRING "Files per batch of a unity build")

# rw_unity(<target>...): the targets compile in batches.
function(rw_unity)
  if(NOT RANKWRIGHT_UNITY)
    return()
  endif()
  set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${RANKWRIGHT_UNITY_BATCH})
  # A test's fixture class lives in its file's anonymous namespace and the
  # test classes GoogleTest makes from it do not. Compiled alone, the file is
  # the main file and the compiler says nothing; included in a batch, the
  # compiler would take it for a header that shares such a class.
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endforeach()
endfunction()
