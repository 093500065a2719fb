#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include "platform/windows/widetext.h"

#include <windows.h>
#endif

// Sets or unsets one environment variable for a test and puts the old value
// back when it goes. Values are UTF-8.
class TScopedEnvironment {
public:
    TScopedEnvironment(std::string Name, const std::optional<std::string>& Value) : Name_(std::move(Name))
    {
        Old_ = Get();
        Set(Value);
    }
    ~TScopedEnvironment() { Set(Old_); }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
#ifdef _WIN32
    // The wide-character calls, as the program's own: the C runtime's narrow
    // ones go through the ANSI code page and cannot hold an empty value.
    std::optional<std::string> Get() const
    {
        const std::wstring WideName = Platform::WideFromUtf8(Name_);
        ::SetLastError(ERROR_SUCCESS);
        const DWORD Size = ::GetEnvironmentVariableW(WideName.c_str(), nullptr, 0);
        if (Size == 0)
            return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
        std::wstring Value(Size, L'\0');
        Value.resize(::GetEnvironmentVariableW(WideName.c_str(), Value.data(), Size));
        return Platform::Utf8FromWide(Value);
    }

    void Set(const std::optional<std::string>& Value)
    {
        const std::wstring WideName = Platform::WideFromUtf8(Name_);
        ::SetEnvironmentVariableW(WideName.c_str(), Value ? Platform::WideFromUtf8(*Value).c_str() : nullptr);
    }
#else
    std::optional<std::string> Get() const
    {
        if (const char* Old = std::getenv(Name_.c_str()))
            return Old;
        return std::nullopt;
    }

    void Set(const std::optional<std::string>& Value)
    {
        if (Value)
            setenv(Name_.c_str(), Value->c_str(), 1);
        else
            unsetenv(Name_.c_str());
    }
#endif

    std::string Name_;
    std::optional<std::string> Old_;
};
