#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for one test and puts the old value back.
class TScopedEnvironment {
public:
    TScopedEnvironment(std::string Name, const std::string& Value) : Name_(std::move(Name))
    {
        if (const char* Old = std::getenv(Name_.c_str()))
            Old_ = Old;
        ::setenv(Name_.c_str(), Value.c_str(), 1);
    }
    ~TScopedEnvironment()
    {
        if (Old_)
            ::setenv(Name_.c_str(), Old_->c_str(), 1);
        else
            ::unsetenv(Name_.c_str());
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    std::string Name_;
    std::optional<std::string> Old_;
};
