#include "platform/busywindow.h"

#include "platform/windowsetup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

constexpr int kTextWidth = 460;

} // namespace

BusyWindow::BusyWindow() : m_text(new QLabel(this)), m_stop(new QPushButton(u"Stop"_s, this))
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
    m_stop->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, &BusyWindow::stopClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(activity);
    layout->addLayout(buttons);
}

void BusyWindow::begin(const QString& what, const std::function<void()>& stop)
{
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        m_jobWindow = active;
    m_waits.append({what, stop});
    showWait(m_waits.last());
}

void BusyWindow::end()
{
    if (m_waits.isEmpty())
        return;
    m_waits.removeLast();
    if (m_waits.isEmpty())
        hide();
    else
        showWait(m_waits.last());
}

QString BusyWindow::text() const
{
    return m_text->text();
}

void BusyWindow::showWait(const Wait& wait)
{
    m_text->setText(wait.what);
    m_stop->setVisible(bool(wait.stop));
    m_stop->setEnabled(true);
    adjustSize();
    if (m_jobWindow && m_jobWindow->isVisible())
        moveBeside(this, m_jobWindow);
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void BusyWindow::stopClicked()
{
    if (m_waits.isEmpty() || !m_waits.last().stop)
        return;
    // One stop per wait: the wait ends as soon as its loop comes round.
    m_stop->setEnabled(false);
    m_waits.last().stop();
}

void BusyWindow::closeEvent(QCloseEvent* event)
{
    if (!m_waits.isEmpty())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace Platform
