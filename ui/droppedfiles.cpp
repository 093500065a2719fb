#include "ui/droppedfiles.h"

#include "ui/utf8text.h"

#include <QDir>

std::vector<std::string> DroppedFilePaths(const QList<QUrl>& Urls)
{
    std::vector<std::string> Paths;
    Paths.reserve(static_cast<std::size_t>(Urls.size()));
    for (const QUrl& Url : Urls) {
        if (!Url.isLocalFile())
            continue;
        const QString LocalFile = Url.toLocalFile();
        if (LocalFile.isEmpty())
            continue;
        Paths.push_back(ToUtf8(QDir::toNativeSeparators(LocalFile)));
    }
    return Paths;
}
