# What makes a cold build quicker without changing what is built or tested.
# Every compile of a window or a test spends most of its time parsing the same
# Qt and GoogleTest headers, and a test's -O2 code spends as much again on full
# debug information: so each library and test program precompiles the headers
# its folder uses most, and the test programs and benchmarks keep line tables
# only (file and line in a backtrace or a sanitizer report, as before).
# Turn it off (-DFP_FAST_BUILD=OFF) to check that every source includes what
# it uses, or to step through a test with its local variables.
option(FP_FAST_BUILD "Precompiled headers, and line tables only in the tests' debug information" ON)

set(FP_PCH_STD <algorithm> <functional> <memory> <string> <vector>)
set(FP_PCH_QT_CORE <QByteArray> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList>)
set(FP_PCH_QT_WIDGETS <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QKeyEvent> <QLabel>
    <QLineEdit> <QPushButton> <QTimer> <QWidget>)
set(FP_PCH_TEST <gtest/gtest.h>)
set(FP_PCH_QT_TEST <QTest>)

# Precompiles the header sets named (STD, QT_CORE, QT_WIDGETS, TEST, QT_TEST) for target.
function(fp_precompile target)
  if(NOT FP_FAST_BUILD)
    return()
  endif()
  set(headers)
  foreach(set ${ARGN})
    list(APPEND headers ${FP_PCH_${set}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# A test program or a benchmark: debug information as line tables only.
function(fp_line_tables_only target)
  if(FP_FAST_BUILD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
endfunction()
