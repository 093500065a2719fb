/*
 * Renders a TClippedProgressBar and a plain QProgressBar with the same size, range, value and
 * enabled state, and requires the two grabbed images to be equal.
 */
#include "ui/clippedprogressbar.h"

#include <QImage>
#include <QtTest>

class TestClippedProgressBar : public QObject {
    Q_OBJECT

private slots:
    // Pixel for pixel the bar Qt's own paints, along a drop's course.
    void looksAsQtsOwnBar_data()
    {
        QTest::addColumn<int>("Value");
        QTest::addColumn<bool>("Enabled");
        QTest::newRow("none yet") << 0 << true;
        // Over 460 pixels, 3 of 100000 comes to about 0.014 pixel: a value above the minimum whose
        // filled part is narrower than a pixel.
        QTest::newRow("a little") << 3 << true;
        QTest::newRow("half") << 50000 << true;
        QTest::newRow("nearly done") << 99999 << true;
        QTest::newRow("done") << 100000 << true;
        QTest::newRow("disabled") << 70000 << false;
    }
    void looksAsQtsOwnBar()
    {
        QFETCH(int, Value);
        QFETCH(bool, Enabled);
        TClippedProgressBar Clipped;
        QProgressBar Own;
        // The cast gives both entries one pointer type, without which the braced list has no
        // element type to deduce.
        for (QProgressBar* Bar : {static_cast<QProgressBar*>(&Clipped), &Own}) {
            Bar->resize(460, 24);
            Bar->setRange(0, 100000);
            Bar->setValue(Value);
            Bar->setEnabled(Enabled);
        }
        QCOMPARE(Clipped.grab().toImage(), Own.grab().toImage());
    }
};

QTEST_MAIN(TestClippedProgressBar)
#include "test_clippedprogressbar.moc"
