# Precompiled headers: the Qt, standard and GoogleTest headers that nearly
# every file includes are compiled once per library instead of once per file.
# Targets whose flags agree share one header (REUSE_FROM). A header made with
# a definition that the file's own flags lack is refused by the compiler
# (clang stops, GCC passes it over), so each layer whose flags differ has its
# own.

set(KERNWICK_PCH_CORE
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QRegularExpression>
  <QSet> <QString> <QStringList> <algorithm> <array> <functional> <optional>)
set(KERNWICK_PCH_WIDGETS
  <QCheckBox> <QDialog> <QGroupBox> <QLabel> <QLineEdit> <QPlainTextEdit>
  <QPointer> <QPushButton> <QRadioButton> <QWidget>)
set(KERNWICK_PCH_TESTS <gtest/gtest.h> <QDirIterator> <QElapsedTimer> <QTemporaryDir> <QTest>)

# kernwick_precompile(TARGET HEADERS...)
function(kernwick_precompile target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# kernwick_reuse_precompiled(TARGET FROM): TARGET's files use FROM's header.
function(kernwick_reuse_precompiled target from)
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()
