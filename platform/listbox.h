#pragma once
// A multi-column list of text rows: columns sized by designed percentages and
// by their texts (see columnfit.h), an optional heading row, and the events the
// windows handle (cell click, double-click, contextual menu).
#include <QTreeWidget>

class QMenu;

class ListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // "80%,20%": one entry per column; sets the number of columns too. The
    // widths follow the texts after each change of the rows, once the event
    // loop runs.
    void setColumnWidths(const QString& widths);
    // Shows the heading row with these texts.
    void setHeadings(const QStringList& headings);

    // A cell too narrow for its text cuts it in the middle; its tool tip shows
    // it whole.
    // Appends a row whose first cell is text; returns its index.
    int addRow(const QString& text);
    void setCell(int row, int column, const QString& text);
    // The empty string for a row or column that does not exist.
    QString cell(int row, int column) const;
    int rowCount() const;
    void deleteAllRows();

signals:
    void cellClicked(int row, int column);
    // The user changed a cell's text by editing it (not the program's setCell).
    void cellTextChanged(int row, int column);
    // A double-click anywhere in the list.
    void doubleClicked();
    // Raised before the contextual menu is shown; handlers add their actions to
    // menu. The menu is shown only when it holds an action afterwards.
    void constructContextualMenu(QMenu* menu, const QPoint& position);
    void contextualMenuAction(QAction* action);

protected:
    void commitData(QWidget* editor) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void applyColumnWidths();
    // The rows or the font changed: the widths the texts need are measured
    // again, once, when the event loop next runs.
    void textsChanged();
    QList<int> neededWidths() const;
    QList<double> m_widthPercents;
    bool m_committing = false; // an editor's text is going into its cell
    QList<int> m_neededWidths; // measured at the last change of the texts
    bool m_textsMeasured = false;
    bool m_fitPending = false;
};
