// A second program for the end-to-end tests: a small window that, when the
// pointer is pressed on it, drags the files named on its command line the way
// a GTK file manager does: a text/uri-list over XDND, each path escaped as
// GLib escapes it. It keeps running after the drag, because the target asks
// for the data while it handles the drop, after the drag has ended here.
//
// It reports on stdout, a line each: "dragging" when the drag starts,
// "target <action>" when the window under the pointer changes its answer,
// "fetched" each time the target asks for the data, and "dropped <action>"
// once the drag is over.

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

void Report(const char* Line)
{
    std::printf("%s\n", Line);
    std::fflush(stdout);
}

std::string ActionName(Qt::DropAction Action)
{
    switch (Action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

// g_filename_to_uri: everything but the unreserved characters and a few
// path delimiters is written as %XX of the file name's own bytes, which need
// not be UTF-8.
QByteArray FileUri(const QByteArray& Path)
{
    static const QByteArray Kept = "-_.!~*'()/&=:@+$,";
    QByteArray Uri = "file://";
    for (const char Byte : Path) {
        const auto Unsigned = static_cast<unsigned char>(Byte);
        const bool Plain = (Unsigned < 0x80 && std::isalnum(Unsigned)) || Kept.contains(Byte);
        if (Plain)
            Uri += Byte;
        else
            Uri += '%' + QByteArray::number(Unsigned, 16).rightJustified(2, '0').toUpper();
    }
    return Uri;
}

class TReportingMimeData final : public QMimeData {
protected:
    QVariant retrieveData(const QString& MimeType, QMetaType Type) const override
    {
        Report("fetched");
        return QMimeData::retrieveData(MimeType, Type);
    }
};

class TDragSource final : public QLabel {
public:
    explicit TDragSource(const QList<QByteArray>& Paths)
    {
        for (const QByteArray& Path : Paths)
            UriList_ += FileUri(Path) + "\r\n";
        setWindowTitle(QStringLiteral("VorskDragSource"));
        setText(QStringLiteral("%1 file(s)").arg(Paths.size()));
        setAlignment(Qt::AlignCenter);
        setFixedSize(160, 80);
        move(0, 0);
    }

protected:
    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return;
        auto* Data = new TReportingMimeData;
        Data->setData(QStringLiteral("text/uri-list"), UriList_);
        auto* Drag = new QDrag(this);
        Drag->setMimeData(Data);
        connect(Drag, &QDrag::actionChanged, this,
                [](Qt::DropAction Action) { Report(("target " + ActionName(Action)).c_str()); });
        Report("dragging");
        const Qt::DropAction Action = Drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        Report(("dropped " + ActionName(Action)).c_str());
        hide();
    }

private:
    QByteArray UriList_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    // The paths as the system gave them: QApplication::arguments() would
    // decode them as text and lose the bytes of a name that is no UTF-8.
    QList<QByteArray> Paths;
    for (int Index = 1; Index < argc; ++Index)
        Paths.push_back(QByteArray(argv[Index]));
    TDragSource Source(Paths);
    Source.show();
    return QApplication::exec();
}
