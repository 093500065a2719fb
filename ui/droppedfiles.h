#pragma once

#include <QList>
#include <QUrl>

#include <string>
#include <vector>

// The full paths of the dropped items, in the order the drop lists them,
// with the platform's own separators: on Windows as UTF-8, elsewhere as the
// file system's own bytes, which need not be UTF-8. Only files of this
// machine count ("file:///..." and "file://localhost/..."): a comment line
// of a text/uri-list comes back as a URL that is not one.
std::vector<std::string> DroppedFilePaths(const QList<QUrl>& Urls);
