#pragma once

// Which characters separate folders in a path. Windows paths also take "\"
// and the drive colon; on Linux "/" is the only separator and "\" and ":" are
// ordinary file-name characters.
enum class TPathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr TPathStyle NativePathStyle = TPathStyle::Windows;
#else
inline constexpr TPathStyle NativePathStyle = TPathStyle::Posix;
#endif
