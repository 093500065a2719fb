#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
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
    static std::wstring Wide(const std::string& Utf8)
    {
        const int Size = ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
        std::wstring Result(static_cast<std::size_t>(Size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), Result.data(), Size);
        return Result;
    }

    static std::string Utf8(const std::wstring& Wide)
    {
        const int Size = ::WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0,
                                               nullptr, nullptr);
        std::string Result(static_cast<std::size_t>(Size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), Result.data(), Size, nullptr,
                              nullptr);
        return Result;
    }

    std::optional<std::string> Get() const
    {
        const std::wstring WideName = Wide(Name_);
        ::SetLastError(ERROR_SUCCESS);
        const DWORD Size = ::GetEnvironmentVariableW(WideName.c_str(), nullptr, 0);
        if (Size == 0)
            return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
        std::wstring Value(Size, L'\0');
        Value.resize(::GetEnvironmentVariableW(WideName.c_str(), Value.data(), Size));
        return Utf8(Value);
    }

    void Set(const std::optional<std::string>& Value)
    {
        const std::wstring WideName = Wide(Name_);
        ::SetEnvironmentVariableW(WideName.c_str(), Value ? Wide(*Value).c_str() : nullptr);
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
