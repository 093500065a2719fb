/*
 * Collects values under a name and reduces each series to its median only when asked, so values
 * can still be added after printing.
 */
#include "bench/benchfigures.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <stdexcept>

double MedianOf(std::vector<double> Values)
{
    if (Values.empty())
        throw std::logic_error("median of nothing");
    // Sorts the function's own copy, so a series keeps its order. For 4, 1, 3, 2 the middle index
    // is 2 and the result (2 + 3) / 2 = 2.5.
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 != 0 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

void TBenchFigures::Add(const std::string& Name, double Value, const std::string& Unit)
{
    for (TSeries& Series : Series_) {
        if (Series.Name == Name) {
            Series.Values.push_back(Value);
            return;
        }
    }
    // The unit of the first value stays; later calls for the same name do not change it.
    Series_.push_back({Name, Unit, {Value}});
}

const TBenchFigures::TSeries* TBenchFigures::Find(const std::string& Name) const
{
    for (const TSeries& Series : Series_)
        if (Series.Name == Name)
            return &Series;
    return nullptr;
}

double TBenchFigures::Median(const std::string& Name) const
{
    const TSeries* Series = Find(Name);
    if (!Series)
        throw std::logic_error("no figure " + Name);
    return MedianOf(Series->Values);
}

void TBenchFigures::Print(std::ostream& Out) const
{
    for (const TSeries& Series : Series_) {
        const double Value = MedianOf(Series.Values);
        char Text[64];
        // Small values keep more digits: 9.5 prints as 9.500, 12.34 as 12.3.
        std::snprintf(Text, sizeof Text, Value < 10 ? "%.3f" : "%.1f", Value);
        Out << Series.Name << ' ' << Text;
        if (!Series.Unit.empty())
            Out << ' ' << Series.Unit;
        Out << '\n';
    }
}
