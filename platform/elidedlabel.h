#pragma once
// A one-line label for a text that may be longer than its room, such as a
// path: it shows the text cut in the middle when it must, and then the whole
// text in its tool tip. text() is always the whole text.
#include <QLabel>

class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as it is drawn at the label's present width.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
