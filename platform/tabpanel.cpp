/*
 * Stacks one child page per tab over the panel's full area and shows the page whose index matches
 * the bar's current tab. The bar holds the selection, so clicks and setValue both arrive through
 * currentChanged, which switches the page before valueChanged tells listeners. Pages and tabs are
 * appended together, which keeps their indexes equal.
 */
#include "platform/tabpanel.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

TabPanel::TabPanel(const QStringList& tabs, QWidget* parent)
    : QWidget(parent), m_bar(new QTabBar(this))
{
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    for (const QString& tab : tabs) {
        m_bar->addTab(tab);
        // A page is transparent: the panel paints the frame beneath it.
        auto* page = new QWidget(this);
        page->setAutoFillBackground(false);
        m_pages.append(page);
    }
    // The pages were created after the bar and would otherwise cover it and take its clicks.
    m_bar->raise();
    // Adding the first tab already made it current, before the connection below exists, so its
    // page is shown by hand and no valueChanged is emitted.
    showPage(m_bar->currentIndex());
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        showPage(index);
        emit valueChanged(index);
    });
}

QWidget* TabPanel::page(int index) const
{
    // An index out of range gives a null pointer.
    return m_pages.value(index);
}

int TabPanel::count() const
{
    return m_pages.size();
}

int TabPanel::value() const
{
    return m_bar->currentIndex();
}

void TabPanel::setValue(int index)
{
    m_bar->setCurrentIndex(index);
}

QTabBar* TabPanel::tabBar() const
{
    return m_bar;
}

void TabPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, 0, width(), m_bar->sizeHint().height());
    for (QWidget* page : std::as_const(m_pages))
        page->setGeometry(rect());
}

void TabPanel::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = m_bar->shape();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    frame.tabBarSize = m_bar->sizeHint();
    frame.tabBarRect = QRect(QPoint(0, 0), m_bar->sizeHint());
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // The frame starts under the bar but reaches up by the overlap: height 30 and overlap 2 put
    // its top at 28.
    frame.rect = rect().adjusted(0, m_bar->sizeHint().height() - overlap, 0, 0);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TabPanel::showPage(int index)
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setVisible(i == index);
}
