#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Named series of measurements, printed in the order they were first seen as
// "name median unit".
class TBenchFigures {
public:
    void Add(const std::string& Name, double Value, const std::string& Unit = "ms");
    double Median(const std::string& Name) const;
    void Print(std::ostream& Out) const;

private:
    struct TSeries {
        std::string Name;
        std::string Unit;
        std::vector<double> Values;
    };
    const TSeries* Find(const std::string& Name) const;

    std::vector<TSeries> Series_;
};

double MedianOf(std::vector<double> Values);
