#include "ui/droppedfiles.h"

#include "ui/utf8text.h"

#include <QDir>

namespace {

// "file://localhost/..." names the same file as "file:///..."; a URL naming
// another host is no file of this machine.
bool NamesThisMachine(const QUrl& Url)
{
    const QString Host = Url.host();
    return Host.isEmpty() || Host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

#ifdef _WIN32
// Windows names files in UTF-16, which UTF-8 carries whole; a host other
// than this one is a share of the network ("\\server\share\...").
std::string LocalPath(QUrl Url)
{
    if (NamesThisMachine(Url))
        Url.setHost(QString());
    return ToUtf8(QDir::toNativeSeparators(Url.toLocalFile()));
}
#else
// A file name here is any bytes but "/" and NUL, not always UTF-8 (older
// downloads and archives carry Latin-1 names). The URL carries those bytes
// percent-encoded; they are taken back as they are, never through text,
// which would turn each stray byte into U+FFFD and so name another file.
std::string LocalPath(const QUrl& Url)
{
    if (!NamesThisMachine(Url))
        return {};
    const QByteArray Bytes = QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1());
    return std::string(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
}
#endif

} // namespace

std::vector<std::string> DroppedFilePaths(const QList<QUrl>& Urls)
{
    std::vector<std::string> Paths;
    Paths.reserve(static_cast<std::size_t>(Urls.size()));
    for (const QUrl& Url : Urls) {
        if (!Url.isLocalFile())
            continue;
        std::string Path = LocalPath(Url);
        // No file's path holds a NUL; a system call would read the path only
        // up to it, and so reach another file.
        if (Path.empty() || Path.find('\0') != std::string::npos)
            continue;
        Paths.push_back(std::move(Path));
    }
    return Paths;
}
