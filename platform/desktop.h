#pragma once
// The desktop services: revealing and opening files, raising a window, the
// screen's space for windows.
#include <QRect>
#include <QString>

class QWidget;

class Desktop {
public:
    virtual ~Desktop() = default;
    // Shows the item selected in the file manager (or opens its folder).
    // False when nothing could be started; a failure is told to the user by
    // the services themselves, also one that comes after the call returned.
    virtual bool reveal(const QString& path) = 0;
    // Opens a file or URL with the user's preferred application; failures as
    // for reveal().
    virtual bool open(const QString& fileOrUrl) = 0;
    // Raises and activates the window.
    virtual void bringToFront(QWidget* window) = 0;
    // The primary screen's space for windows (without panels), in pixels;
    // empty when there is no screen.
    virtual QRect screenArea() const { return {}; }

    // The services in use: the default ones unless a test installed others.
    static Desktop& instance();
    // Installs services (not owned); nullptr restores the default ones.
    static void setInstance(Desktop* desktop);
    // Sets the default services (not owned), once at start-up, by
    // Platform::installSystemBackends().
    static void setDefault(Desktop* desktop);
};
