#include "ui/filelistrowdelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include <utility>

namespace {

QStyle* StyleOf(const QStyleOptionViewItem& Cell)
{
    return Cell.widget ? Cell.widget->style() : QApplication::style();
}

// Where the text of a cell is one line, in the style whose drawing of it
// the list's tests compare pixel for pixel (Fusion, Qt's own, which the
// program gets wherever the desktop names no other). Texts that break into
// lines, or mark variants of themselves, cells being edited and other
// styles go the style's own way.
bool TextDrawnFromAKeptLayout(const QStyleOptionViewItem& Cell)
{
    if (StyleOf(Cell)->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        return false;
    if (Cell.text.isEmpty() || !(Cell.features & QStyleOptionViewItem::HasDisplay) ||
        (Cell.features & QStyleOptionViewItem::WrapText) || (Cell.state & QStyle::State_Editing))
        return false;
    for (const QChar Character : Cell.text) {
        const char16_t Code = Character.unicode();
        if (Code == u'\n' || Code == u'\r' || Code == QChar::LineSeparator || Code == QChar::ParagraphSeparator ||
            Code == u'\x9c')
            return false;
    }
    return true;
}

} // namespace

TFileListRowDelegate::TFileListRowDelegate(QTableView* View) : QStyledItemDelegate(View), View_(View) {}

void TFileListRowDelegate::PaintByStyle(QPainter* Painter, const QStyleOptionViewItem& Option,
                                        const QModelIndex& Index) const
{
    QStyledItemDelegate::paint(Painter, Option, Index);
}

// The style draws the cell without its text (the panel, the checkbox, the
// mark); the text follows as the style would draw it, from a kept layout.
void TFileListRowDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyleOptionViewItem Cell = Option;
    initStyleOption(&Cell, Index);
    if (!TextDrawnFromAKeptLayout(Cell)) {
        PaintByStyle(Painter, Option, Index);
        return;
    }
    QStyle* Style = StyleOf(Cell);
    const QString Text = std::exchange(Cell.text, QString());
    Style->drawControl(QStyle::CE_ItemViewItem, &Cell, Painter, Cell.widget);
    // The text's room: the part of the cell right of the checkbox and the
    // mark, less the style's margin on either side.
    const QRect Room = Style->subElementRect(QStyle::SE_ItemViewItemText, &Cell, Cell.widget);
    const int Margin = Style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Cell.widget) + 1;
    const QRect TextRoom = Room.adjusted(Margin, 0, -Margin, 0);
    const TCellTextCache::TLine& Line =
        TextCache_.LineOf(Text, Cell.font, TextRoom.width(), Cell.direction, Cell.displayAlignment, Cell.textElideMode);

    QPalette::ColorGroup Group = (Cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (Group == QPalette::Normal && !(Cell.state & QStyle::State_Active))
        Group = QPalette::Inactive;
    Painter->save();
    Painter->setClipRect(Cell.rect);
    Painter->setPen(Cell.palette.color(Group, (Cell.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
    const int Top = QStyle::alignedRect(Qt::LayoutDirectionAuto, Cell.displayAlignment, Line.Bounds, TextRoom).top();
    Line.Layout->draw(Painter, QPointF(TextRoom.x(), Top));
    Painter->restore();
}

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
