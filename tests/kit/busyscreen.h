#pragma once
// What the screen shows of the busy window: for the tests of what it says
// while the program works on without the event loop, when nothing but the
// window itself paints it.
#include "platform/busywindow.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

// Whether the screen shows busy as it stands: the picture that it last put
// on the screen is the window painted now. Its activity bar, whose motion
// goes on in the picture painted now, is left out of both.
inline bool shownAsItStands(Platform::BusyWindow* busy)
{
    const auto withoutActivity = [busy](const QPixmap& picture) {
        QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        for (const QProgressBar* bar : busy->findChildren<QProgressBar*>())
            painter.fillRect(QRect(bar->mapTo(busy, QPoint(0, 0)), bar->size()), Qt::black);
        return image;
    };
    return withoutActivity(busy->screen()->grabWindow(busy->winId())) ==
           withoutActivity(busy->grab());
}
