#include "ui/keptscrollbar.h"

#include <QImage>
#include <QtTest>

#include <cstdlib>

namespace {

struct TBarState {
    int Maximum;
    int Value;
    bool Enabled;
};

void SetUp(QScrollBar& Bar, const TBarState& State)
{
    Bar.resize(Bar.orientation() == Qt::Vertical ? QSize(16, 400) : QSize(400, 16));
    Bar.setPageStep(20);
    Bar.setRange(0, State.Maximum);
    Bar.setValue(State.Value);
    Bar.setEnabled(State.Enabled);
}

// How far two pictures lie apart: the largest difference of a channel.
int Distance(const QImage& Left, const QImage& Right)
{
    if (Left.size() != Right.size())
        return 256;
    const QImage A = Left.convertToFormat(QImage::Format_ARGB32);
    const QImage B = Right.convertToFormat(QImage::Format_ARGB32);
    int Largest = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            const QRgb P = A.pixel(X, Y);
            const QRgb Q = B.pixel(X, Y);
            for (const int Shift : {0, 8, 16, 24})
                Largest = std::max(Largest, std::abs(int((P >> Shift) & 0xFF) - int((Q >> Shift) & 0xFF)));
        }
    return Largest;
}

} // namespace

class TestKeptScrollBar : public QObject {
    Q_OBJECT

private slots:
    // The kept picture, drawn anew for each look: the bar as Qt's own draws
    // it, after every change of range, value or state.
    void looksAsQtsOwnBarAfterEachChange_data()
    {
        QTest::addColumn<Qt::Orientation>("Orientation");
        QTest::newRow("vertical") << Qt::Vertical;
        QTest::newRow("horizontal") << Qt::Horizontal;
    }
    void looksAsQtsOwnBarAfterEachChange()
    {
        QFETCH(Qt::Orientation, Orientation);
        TKeptScrollBar Kept(Orientation);
        QScrollBar Own(Orientation);
        const TBarState States[] = {
            {1000000, 0, true},       // a long list at the top: the smallest handle
            {1000500, 0, true},       // more rows, the same look
            {1000500, 500250, true},  // the middle
            {1000500, 1000500, true}, // the end
            {1001000, 1000500, true}, // more rows below the end: the same handle
            {1001000, 1001000, true}, // the end again
            {10, 3, true},            // a short list: a long handle
            {0, 0, true},             // nothing to scroll
            {500, 100, false},        // disabled
            {1000000, 0, true},       // back to the first look
        };
        for (const TBarState& State : States) {
            SetUp(Kept, State);
            SetUp(Own, State);
            const int Apart = Distance(Kept.grab().toImage(), Own.grab().toImage());
            QVERIFY2(Apart == 0, qPrintable(QStringLiteral("maximum %1, value %2, enabled %3: %4 apart")
                                                .arg(State.Maximum)
                                                .arg(State.Value)
                                                .arg(State.Enabled)
                                                .arg(Apart)));
        }
    }
};

QTEST_MAIN(TestKeptScrollBar)
#include "test_keptscrollbar.moc"
