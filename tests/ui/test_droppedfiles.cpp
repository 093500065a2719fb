/*
 * Checks how the text of a drop becomes file paths. A data row holds a raw text/uri-list and the
 * byte strings expected from it; UrlList has QMimeData parse the text into URLs, and
 * DroppedFilePaths turns those into paths. The comparison covers order as well as bytes, and
 * entries that name no usable local file must drop out without disturbing the others.
 */
#include "ui/droppedfiles.h"

#include <QtTest>

#include <string>
#include <vector>

// Lets the vector be stored in a test data column and fetched from it.
Q_DECLARE_METATYPE(std::vector<std::string>)

// What file managers put in a drop's text/uri-list, and the paths the window
// takes from it.
class TestDroppedFiles : public QObject {
    Q_OBJECT

    static QList<QUrl> UrlList(const QByteArray& Lines)
    {
        // Going through QMimeData gives the URLs the form they have when Qt reads them from a
        // drop.
        QMimeData Data;
        Data.setData(QStringLiteral("text/uri-list"), Lines);
        return Data.urls();
    }

private slots:
    void pathsAreTheFilesOwnBytes_data()
    {
        QTest::addColumn<QByteArray>("UriList");
        QTest::addColumn<std::vector<std::string>>("Expected");

        QTest::newRow("plain paths, in the drop's order")
            << QByteArray("file:///songs/b.zip\r\nfile:///songs/a.zip\r\n")
            << std::vector<std::string>{"/songs/b.zip", "/songs/a.zip"};
        QTest::newRow("blanks and UTF-8 percent-encoded")
            << QByteArray("file:///songs/caf%C3%A9%20x.zip\r\n") << std::vector<std::string>{"/songs/caf\xC3\xA9 x.zip"};
        // A Latin-1 name is no UTF-8: its byte must stay that byte, not
        // become U+FFFD, which names another file.
        QTest::newRow("a Latin-1 name") << QByteArray("file:///songs/caf%E9.zip\r\n")
                                        << std::vector<std::string>{"/songs/caf\xE9.zip"};
        // Host names ignore case, so "LocalHost" must count as this machine too.
        QTest::newRow("the local host named") << QByteArray("file://localhost/songs/a.zip\r\nfile://LocalHost/b.zip\r\n")
                                              << std::vector<std::string>{"/songs/a.zip", "/b.zip"};
        QTest::newRow("comments and other schemes")
            << QByteArray("# from a file manager\r\nhttps://example.org/a.zip\r\nfile:///a.zip\r\n")
            << std::vector<std::string>{"/a.zip"};
        // Decoded, %00 would end a C string early and leave "/songs/a.zip", a different file, so
        // the entry is dropped whole.
        QTest::newRow("a NUL byte names no file") << QByteArray("file:///songs/a.zip%00b\r\nfile:///c.zip\r\n")
                                                  << std::vector<std::string>{"/c.zip"};
#ifndef _WIN32
        QTest::newRow("another machine's file") << QByteArray("file://nas/songs/a.zip\r\nfile:///b.zip\r\n")
                                                << std::vector<std::string>{"/b.zip"};
#endif
    }

    void pathsAreTheFilesOwnBytes()
    {
        QFETCH(QByteArray, UriList);
        QFETCH(std::vector<std::string>, Expected);
        QCOMPARE(DroppedFilePaths(UrlList(UriList)), Expected);
    }
};

QTEST_MAIN(TestDroppedFiles)
#include "test_droppedfiles.moc"
