/*
 * Holds the time of the first removal or reset a model announces; later ones change nothing.
 */
#include "bench/firstremoval.h"

#include <QAbstractItemModel>

TFirstRemoval::TFirstRemoval(const QAbstractItemModel& Model)
{
    // Both signals come before the rows go, so the removal itself falls within the measured time.
    connect(&Model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TFirstRemoval::Note);
    connect(&Model, &QAbstractItemModel::modelAboutToBeReset, this, &TFirstRemoval::Note);
}

void TFirstRemoval::Note()
{
    if (!When_)
        When_ = std::chrono::steady_clock::now();
}

double TFirstRemoval::MillisecondsUntil(std::chrono::steady_clock::time_point End) const
{
    return When_ ? std::chrono::duration<double, std::milli>(End - *When_).count() : 0.0;
}
