#pragma once

#include "installer/installrun.h"

#include <QMainWindow>

class QLabel;
class QPushButton;

// The installer's only window: what the installation does, "Install" and
// "Cancel".
class InstallerWindow1 : public QMainWindow {
    Q_OBJECT

public:
    explicit InstallerWindow1(const Module1::InstallSetup& setup);

    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;

    // The explanatory text for an application folder and the home folder.
    static QString explanation(const QString& appFolder);

private:
    void Layout();
    void CreateControls();
    void PushButton1_Action();
    void PushButton2_Action();

    const Module1::InstallSetup m_setup;
};
