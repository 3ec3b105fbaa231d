#include "platform/busywindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

constexpr int kTextWidth = 460;

} // namespace

BusyWindow::BusyWindow() : m_text(new QLabel(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(u"Please wait"_s);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFixedWidth(kTextWidth);
    auto* activity = new QProgressBar(this);
    activity->setRange(0, 0); // moves for as long as the wait lasts
    activity->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(activity);
}

void BusyWindow::begin(const QString& what)
{
    ++m_depth;
    m_text->setText(what);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void BusyWindow::end()
{
    if (m_depth > 0 && --m_depth == 0)
        hide();
}

QString BusyWindow::text() const
{
    return m_text->text();
}

void BusyWindow::closeEvent(QCloseEvent* event)
{
    if (m_depth > 0)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace Platform
