#pragma once
// A tab panel whose pages lie over its whole area, so that controls on a page
// are placed in the coordinates of the window, as the layout tables give them.
// The tab bar lies on top of the pages.
#include <QList>
#include <QWidget>

class QTabBar;

class TabPanel : public QWidget {
    Q_OBJECT
public:
    TabPanel(const QStringList& tabs, QWidget* parent = nullptr);

    QWidget* page(int index) const;
    int count() const;
    // The index of the selected tab, from 0.
    int value() const;
    void setValue(int index);
    QTabBar* tabBar() const;

signals:
    void valueChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(int index);
    QTabBar* m_bar;
    QList<QWidget*> m_pages;
};
