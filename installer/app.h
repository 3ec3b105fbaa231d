#pragma once

#include <QApplication>

// The installer's application object: the framework's, nothing of its own.
class App : public QApplication {
    Q_OBJECT

public:
    using QApplication::QApplication;
};
