#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <memory>
#include <unordered_map>

// The laid-out text of the cells last painted. Laying out a cell's text
// (shaping it, measuring it, shaping its elided form) took most of a repaint
// of the list, and a repaint while rows join a drop shows the same cells
// again and again. A text is laid out as the style lays it out for one line:
// shortened with the cell's elision mode when it is wider than its room.
class TCellTextCache final {
public:
    struct TLine {
        std::unique_ptr<QTextLayout> Layout;
        // The size of the text's own layout before elision: the style
        // places the line vertically by it.
        QSize Bounds;
    };

    // Texts kept: more than a screenful of cells on the largest screens,
    // twice over at most (the recent and the older ones).
    static constexpr std::size_t Kept = 1024;

    const TLine& LineOf(const QString& Text, const QFont& Font, int Width, Qt::LayoutDirection Direction,
                        Qt::Alignment Alignment, Qt::TextElideMode ElideMode);

private:
    struct TKey {
        QString Text;
        int Width;
        int Direction;
        int Alignment;
        int ElideMode;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash {
        std::size_t operator()(const TKey& Key) const noexcept;
    };
    using TLines = std::unordered_map<TKey, TLine, TKeyHash>;

    static TLine LaidOut(const TKey& Key, const QFont& Font);

    // Texts of the cells painted lately, and those painted before them:
    // a text used again moves back to the first, and when the first is
    // full the second goes.
    TLines Recent_;
    TLines Older_;
    QFont Font_;
};
