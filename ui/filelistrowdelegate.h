#pragma once

#include "ui/celltextcache.h"

#include <QStyledItemDelegate>

class QTableView;

// Draws the cells of a table as the cells of one row each: the style is told
// where in its row a cell stands, a hovered row shows hovered in every cell,
// and no single cell draws the focus frame, which belongs to the whole row
// (the view draws it). A cell's text is laid out once and drawn from the
// layout kept while the cell stays in sight.
class TFileListRowDelegate final : public QStyledItemDelegate {
public:
    explicit TFileListRowDelegate(QTableView* View);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // The same cell drawn by the style alone, text and all: what paint draws
    // where a kept layout would not be drawn alike.
    void PaintByStyle(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const;

    void SetHoveredRow(int Row) { HoveredRow_ = Row; }

    // The height of every row: a cell with a checkbox and a line of text, in
    // the view's font and style. A mark's icon fits into it, as it always has.
    int RowHeight() const;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
    QTableView* View_;
    int HoveredRow_ = -1;
    mutable TCellTextCache TextCache_;
};
