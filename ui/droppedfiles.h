#pragma once

#include <QList>
#include <QUrl>

#include <string>
#include <vector>

// The full paths of the dropped items, in the order the drop lists them, as
// UTF-8 texts with the platform's own separators. Only local files count: a
// comment line of a text/uri-list comes back as a URL that is not one.
std::vector<std::string> DroppedFilePaths(const QList<QUrl>& Urls);
