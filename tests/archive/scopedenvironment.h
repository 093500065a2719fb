/*
 * Overrides an environment variable for the lifetime of an object, whose destructor restores the
 * earlier value or removes the variable if there was none.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for one test and puts the old value back.
class TScopedEnvironment {
public:
    TScopedEnvironment(std::string Name, const std::string& Value) : Name_(std::move(Name))
    {
        // Copied at once, because changing the environment may invalidate the pointer from getenv.
        if (const char* Old = std::getenv(Name_.c_str()))
            Old_ = Old;
        Set(Value.c_str());
    }
    ~TScopedEnvironment() { Set(Old_ ? Old_->c_str() : nullptr); }
    // A copy would restore the variable a second time.
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    void Set(const char* Value)
    {
#ifdef _WIN32
        ::_putenv_s(Name_.c_str(), Value ? Value : "");
#else
        if (Value)
            ::setenv(Name_.c_str(), Value, 1);
        else
            ::unsetenv(Name_.c_str());
#endif
    }

    std::string Name_;
    std::optional<std::string> Old_;
};
