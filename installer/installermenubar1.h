#pragma once

#include <QMenuBar>

// The installer's menus: File with Quit, and the standard Edit items.
class InstallerMenuBar1 : public QMenuBar {
    Q_OBJECT

public:
    explicit InstallerMenuBar1(QWidget* parent);

private:
    void Untitled0();
    void Untitled1();
    void addItem(QMenu* menu, const QString& name, const QString& text, const QString& shortcut);
};
