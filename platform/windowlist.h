#pragma once
// The list of open windows, in the order they were opened.
#include <QDialog>
#include <QList>
#include <QPointer>

class QWidget;

namespace Platform {

// Registers a top-level window; it leaves the list when it is destroyed.
void registerWindow(QWidget* window);
// The registered windows that are open (visible), oldest first.
QList<QWidget*> openWindows();

// The one open dialog of a kind: the dialog slot holds while it is open, else a
// new one from create(), deleted when it closes and registered in the window
// list. A dialog counts as gone once it has finished, before it is deleted, so
// a closed dialog is never handed out again.
template <class Dialog, class Create> Dialog* openOrCreate(QPointer<Dialog>& slot, Create create)
{
    if (!slot) {
        Dialog* dialog = create();
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog, [&slot, dialog] {
            if (slot == dialog)
                slot = nullptr;
        });
        registerWindow(dialog);
        slot = dialog;
    }
    return slot;
}

} // namespace Platform
