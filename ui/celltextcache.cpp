/*
 * Keeps laid-out lines of cell text so that a repeated request need not shape and elide the text
 * again. LineOf looks in a recent and an older generation of lines and calls LaidOut only when
 * both miss. All kept lines belong to one font, and a change of font empties both generations.
 */
#include "ui/celltextcache.h"

#include <QFontMetrics>
#include <QHashFunctions>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>

#include <utility>

namespace {

// The line of a cell as the style makes it: one line as wide as the cell's
// room, whatever the length of the text.
QSizeF LayOutOneLine(QTextLayout& Layout, int Width)
{
    qreal Height = 0;
    qreal WidthUsed = 0;
    Layout.beginLayout();
    for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
        Line.setLineWidth(Width);
        Line.setPosition(QPointF(0, Height));
        Height += Line.height();
        WidthUsed = qMax(WidthUsed, Line.naturalTextWidth());
    }
    Layout.endLayout();
    return QSizeF(WidthUsed, Height);
}

QTextOption OneLineOption(Qt::LayoutDirection Direction, Qt::Alignment Alignment)
{
    QTextOption Option;
    // Text breaks only at line separators of its own, never for lack of width, so the layout loop
    // can still meet several lines.
    Option.setWrapMode(QTextOption::ManualWrap);
    Option.setTextDirection(Direction);
    Option.setAlignment(QStyle::visualAlignment(Direction, Alignment));
    return Option;
}

} // namespace

std::size_t TCellTextCache::TKeyHash::operator()(const TKey& Key) const noexcept
{
    return qHashMulti(0, Key.Text, Key.Width, Key.Direction, Key.Alignment, Key.ElideMode);
}

TCellTextCache::TLine TCellTextCache::LaidOut(const TKey& Key, const QFont& Font)
{
    const auto Direction = static_cast<Qt::LayoutDirection>(Key.Direction);
    const auto Alignment = static_cast<Qt::Alignment>(Key.Alignment);
    const QTextOption Option = OneLineOption(Direction, Alignment);

    QTextLayout Whole(Key.Text, Font);
    Whole.setTextOption(Option);
    LayOutOneLine(Whole, Key.Width);
    TLine Line;
    // Measured on the whole text, before any shortening.
    Line.Bounds = Whole.boundingRect().size().toSize();
    // Only the first line decides: with a Width of 100, a natural width of 130 leads to elision
    // and 100 does not.
    const bool Elided = Whole.lineCount() > 0 && Whole.lineAt(0).naturalTextWidth() > Key.Width;
    if (!Elided) {
        Line.Layout = std::make_unique<QTextLayout>(Key.Text, Font);
    } else {
        const QString Shortened =
            QFontMetrics(Font).elidedText(Key.Text, static_cast<Qt::TextElideMode>(Key.ElideMode), Key.Width);
        Line.Layout = std::make_unique<QTextLayout>(Shortened, Font);
    }
    Line.Layout->setTextOption(Option);
    LayOutOneLine(*Line.Layout, Key.Width);
    return Line;
}

// The reference is good only until the next call, which may drop or move the line.
const TCellTextCache::TLine& TCellTextCache::LineOf(const QString& Text, const QFont& Font, int Width,
                                                    Qt::LayoutDirection Direction, Qt::Alignment Alignment,
                                                    Qt::TextElideMode ElideMode)
{
    // The key does not hold the font, so lines of another font must go. Equal fonts can still
    // differ in which properties were set explicitly, hence the mask.
    if (!(Font == Font_) || Font.resolveMask() != Font_.resolveMask()) {
        Recent_.clear();
        Older_.clear();
        Font_ = Font;
    }
    TKey Key{Text, Width, static_cast<int>(Direction), static_cast<int>(Alignment), static_cast<int>(ElideMode)};
    if (const auto Found = Recent_.find(Key); Found != Recent_.end())
        return Found->second;
    // A full recent generation replaces the older one, whose lines are dropped, so at most about
    // twice Kept lines stay. This comes before the older lookup, so a line held only there is laid
    // out anew.
    if (Recent_.size() >= Kept) {
        Older_ = std::move(Recent_);
        Recent_ = TLines();
    }
    // A line still in use moves back to the recent generation and so survives the next turnover.
    if (auto Found = Older_.find(Key); Found != Older_.end()) {
        TLine Line = std::move(Found->second);
        Older_.erase(Found);
        return Recent_.emplace(std::move(Key), std::move(Line)).first->second;
    }
    TLine Line = LaidOut(Key, Font);
    return Recent_.emplace(std::move(Key), std::move(Line)).first->second;
}
