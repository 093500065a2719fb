#include "ui/filelistrowdelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

TFileListRowDelegate::TFileListRowDelegate(QTableView* View) : QStyledItemDelegate(View), View_(View) {}

void TFileListRowDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    Option->state &= ~QStyle::State_HasFocus;
    if (Index.row() == HoveredRow_)
        Option->state |= QStyle::State_MouseOver;
    else
        Option->state &= ~QStyle::State_MouseOver;
    // Styles that draw a selected row as one piece need to know which cell
    // begins it and which ends it.
    const QHeaderView* Header = View_->horizontalHeader();
    int First = -1;
    int Last = -1;
    for (int Visual = 0; Visual < Header->count(); ++Visual) {
        if (Header->isSectionHidden(Header->logicalIndex(Visual)))
            continue;
        if (First < 0)
            First = Visual;
        Last = Visual;
    }
    const int Here = Header->visualIndex(Index.column());
    if (First == Last)
        Option->viewItemPosition = QStyleOptionViewItem::OnlyOne;
    else if (Here == First)
        Option->viewItemPosition = QStyleOptionViewItem::Beginning;
    else if (Here == Last)
        Option->viewItemPosition = QStyleOptionViewItem::End;
    else
        Option->viewItemPosition = QStyleOptionViewItem::Middle;
}

int TFileListRowDelegate::RowHeight() const
{
    QStyleOptionViewItem Option;
    Option.initFrom(View_);
    Option.font = View_->font();
    Option.fontMetrics = QFontMetrics(View_->font());
    Option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    Option.text = QStringLiteral("Xy");
    Option.checkState = Qt::Checked;
    Option.widget = View_;
    QStyle* Style = View_->style();
    return Style->sizeFromContents(QStyle::CT_ItemViewItem, &Option, QSize(), View_).height();
}
