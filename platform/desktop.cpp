#include "platform/desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

constexpr int kFileManagerTimeoutMs = 5000;

// A text with a scheme ("https://...") is a URL; anything else is a file path.
QUrl urlFor(const QString& fileOrUrl)
{
    if (fileOrUrl.contains(QLatin1String("://")))
        return QUrl(fileOrUrl);
    return QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
}

// Asks the file manager over the session bus to show the item selected.
bool showInFileManager(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{urlFor(path).toString()} << QString() /* startup id */;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

class SystemDesktop : public Desktop {
public:
    bool reveal(const QString& path) override
    {
        if (showInFileManager(path))
            return true;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }

    bool open(const QString& fileOrUrl) override
    {
        return QDesktopServices::openUrl(urlFor(fileOrUrl));
    }

    void bringToFront(QWidget* window) override
    {
        if (!window)
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
};

Desktop* installed = nullptr;

} // namespace

Desktop& Desktop::instance()
{
    static SystemDesktop system;
    return installed ? *installed : system;
}

void Desktop::setInstance(Desktop* desktop)
{
    installed = desktop;
}
