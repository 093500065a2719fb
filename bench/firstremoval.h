#pragma once

#include <QObject>

#include <chrono>
#include <optional>

class QAbstractItemModel;

// When the list first lost rows since this was made. Yes in a rename's
// dialog is followed at once by the removal of the checked rows, so this
// tells when the clean-up after a rename began; what it misses is the look
// at which rows go, before the first of them does.
class TFirstRemoval final : public QObject {
public:
    explicit TFirstRemoval(const QAbstractItemModel& Model);

    std::optional<std::chrono::steady_clock::time_point> When() const { return When_; }
    // Milliseconds from the first removal to End, or 0 when no row went.
    double MillisecondsUntil(std::chrono::steady_clock::time_point End) const;

private:
    void Note();

    std::optional<std::chrono::steady_clock::time_point> When_;
};
