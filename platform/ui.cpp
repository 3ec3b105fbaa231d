#include "platform/ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace Ui {

namespace {

// The dialogs of Qt, each shown modally over the active window.
class QtBackend : public Backend {
public:
    void message(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        runModal(&box);
    }

    bool question(const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Yes);
        runModal(&box);
        return box.clickedButton() == box.button(QMessageBox::Yes);
    }

    QString chooseFolder(const QString& title, const QString& startFolder) override
    {
        QFileDialog dialog(QApplication::activeWindow(), title, startFolder);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return chosenPath(dialog);
    }

    QString chooseFile(const QString& title, const QString& startFolder,
                       const QString& filter) override
    {
        QFileDialog dialog(QApplication::activeWindow(), title, startFolder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return chosenPath(dialog);
    }

    QString saveFile(const QString& title, const QString& startPath) override
    {
        QFileDialog dialog(QApplication::activeWindow(), title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!startPath.isEmpty())
            dialog.selectFile(startPath);
        return chosenPath(dialog);
    }

    int runModal(QDialog* dialog) override { return dialog->exec(); }

private:
    QString chosenPath(QFileDialog& dialog)
    {
        if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

QtBackend& qtBackend()
{
    static QtBackend backend;
    return backend;
}

Backend* installed = nullptr;

} // namespace

Backend& backend()
{
    return installed ? *installed : qtBackend();
}

void setBackend(Backend* backend)
{
    installed = backend;
}

} // namespace Ui
