#pragma once

#include <QString>

#include <string>

// The program's texts are UTF-8 byte strings; Qt's are UTF-16. They meet here.
inline QString ToQString(const std::string& Text)
{
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline std::string ToUtf8(const QString& Text)
{
    return Text.toStdString();
}
