#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets or unsets one environment variable for a test and puts the old value
// back when it goes.
class TScopedEnvironment {
public:
    TScopedEnvironment(std::string Name, const std::optional<std::string>& Value) : Name_(std::move(Name))
    {
        if (const char* Old = std::getenv(Name_.c_str()))
            Old_ = Old;
        Set(Value);
    }
    ~TScopedEnvironment() { Set(Old_); }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& Value)
    {
#ifdef _WIN32
        // An empty value removes the variable there; nothing can hold an empty one.
        _putenv_s(Name_.c_str(), Value ? Value->c_str() : "");
#else
        if (Value)
            setenv(Name_.c_str(), Value->c_str(), 1);
        else
            unsetenv(Name_.c_str());
#endif
    }

    std::string Name_;
    std::optional<std::string> Old_;
};
