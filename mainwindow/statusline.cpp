/*
 * Lets a line edit, a label or a text area serve as one status line, trying each type in turn. The
 * methods that report a step's end go through show and hand ok back, so a caller can report and
 * return in one expression.
 */
#include "mainwindow/statusline.h"

#include "mainwindow/mainwindowface.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

StatusLine::StatusLine(QLineEdit* line) : m_widget(line) {}

StatusLine::StatusLine(QLabel* line) : m_widget(line) {}

StatusLine::StatusLine(QPlainTextEdit* line) : m_widget(line) {}

QString StatusLine::text() const
{
    // Once the widget is deleted the guarded pointer is null and each cast fails: text gives an
    // empty string and show does nothing.
    if (auto* line = qobject_cast<QLineEdit*>(m_widget))
        return line->text();
    if (auto* label = qobject_cast<QLabel*>(m_widget))
        return label->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(m_widget))
        return area->toPlainText();
    return {};
}

void StatusLine::show(const QString& text) const
{
    if (auto* line = qobject_cast<QLineEdit*>(m_widget))
        line->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(m_widget))
        label->setText(text);
    else if (auto* area = qobject_cast<QPlainTextEdit*>(m_widget))
        area->setPlainText(text);
    if (m_widget && m_widget->isVisible())
        m_widget->repaint();
}

void StatusLine::append(const QString& text) const
{
    show(this->text() + text);
}

QString StatusLine::endText(const QString& step, bool ok)
{
    return step + (ok ? u" finished."_s : u" failed."_s);
}

bool StatusLine::ended(const QString& step, bool ok) const
{
    show(endText(step, ok));
    return ok;
}

bool StatusLine::endedAfter(const QString& step, bool ok) const
{
    // With "Folder x" on the line, step "Install" and ok true, the result is "Folder x Install
    // finished."; an empty line gets no leading space.
    const QString said = text().trimmed();
    show((said.isEmpty() ? QString() : said + u' ') + endText(step, ok));
    return ok;
}

Tds::InstallHooks StatusLine::installHooks() const
{
    Tds::InstallHooks hooks = MainWindow::installHooks();
    // Captures a copy, so the hook may outlive this object.
    hooks.status = [line = *this](const QString& text) { line.show(text); };
    return hooks;
}

Module1::UpdmapHooks StatusLine::updmapHooks() const
{
    return installHooks().updmap();
}
