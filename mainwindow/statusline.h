#pragma once
// A tool window's own status line, written the same way in every installer
// and math window: each step says there how it ended, where the user looks,
// and the install services' hooks write into it instead of the main window.
#include "maps/updmapcommand.h"
#include "tds/treeinstall.h"

#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class StatusLine {
public:
    explicit StatusLine(QLineEdit* line);
    explicit StatusLine(QLabel* line);
    explicit StatusLine(QPlainTextEdit* line);

    QString text() const;
    // Replaces the text and paints it at once, also while a step runs on.
    void show(const QString& text) const;
    void append(const QString& text) const;
    // How step ended: "<step> finished." or "<step> failed."; returns ok.
    bool ended(const QString& step, bool ok) const;
    // The same after what the step has written there (a work folder's name).
    bool endedAfter(const QString& step, bool ok) const;

    // The main window's hooks with this line as the status line.
    Tds::InstallHooks installHooks() const;
    Module1::UpdmapHooks updmapHooks() const;

    // The text ended writes.
    static QString endText(const QString& step, bool ok);

private:
    QPointer<QWidget> m_widget;
};
