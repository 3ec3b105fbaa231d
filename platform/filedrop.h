#pragma once
// Drops of files and folders from the file manager on a widget, handed on as
// the dropped items' local paths.
#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

class FileDrop : public QObject {
    Q_OBJECT
public:
    // Makes target (for a list, its viewport) accept drops of local files and
    // folders; the returned object belongs to target.
    static FileDrop* install(QWidget* target);

    // The local paths that drag data carries, in order; empty for anything else.
    static QStringList localPaths(const QMimeData* data);

signals:
    void dropped(const QStringList& paths);

private:
    explicit FileDrop(QWidget* target);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
