#include "ui/windowplacement.h"

#include <QtTest>

// Screens people run the program on, each with a panel taking some of it.
class TestWindowPlacement : public QObject {
    Q_OBJECT

    static constexpr QPoint Designed{2138, 510};
    static constexpr QSize DesignedClient{1269, 545};
    static constexpr QMargins Frame{8, 40, 8, 8};

    // A screen of this size at this place with a 40-pixel panel at its bottom.
    static QRect AvailableArea(int Left, int Top, int Width, int Height)
    {
        return QRect(Left, Top, Width, Height - 40);
    }

private slots:
    void opensWhollyOnOneScreen_data()
    {
        QTest::addColumn<QList<QRect>>("Areas");
        QTest::addColumn<int>("Primary");
        QTest::addColumn<QPoint>("ExpectedPosition");
        QTest::addColumn<QSize>("ExpectedClient");

        // The designed place lies off the right edge: centred.
        QTest::newRow("1920x1080") << QList<QRect>{AvailableArea(0, 0, 1920, 1080)} << 0
                                   << QPoint((1920 - 1285) / 2, (1040 - 593) / 2) << DesignedClient;
        // The designed corner is on the screen, most of the window is not.
        QTest::newRow("2560x1440") << QList<QRect>{AvailableArea(0, 0, 2560, 1440)} << 0
                                   << QPoint((2560 - 1285) / 2, (1400 - 593) / 2) << DesignedClient;
        QTest::newRow("3840x2160") << QList<QRect>{AvailableArea(0, 0, 3840, 2160)} << 0 << Designed
                                   << DesignedClient;
        QTest::newRow("1920x1080 beside 2560x1440")
            << QList<QRect>{AvailableArea(0, 0, 1920, 1080), AvailableArea(1920, 0, 2560, 1440)} << 0 << Designed
            << DesignedClient;
        // The designed place is on the second screen but runs off its bottom.
        QTest::newRow("two 1920x1080 side by side")
            << QList<QRect>{AvailableArea(0, 0, 1920, 1080), AvailableArea(1920, 0, 1920, 1080)} << 0
            << QPoint((1920 - 1285) / 2, (1040 - 593) / 2) << DesignedClient;
        // Fitting in the desktop as a whole is not enough: it would straddle.
        QTest::newRow("2560x1440 beside 1920x1080")
            << QList<QRect>{AvailableArea(0, 0, 2560, 1440), AvailableArea(2560, 0, 1920, 1080)} << 0
            << QPoint((2560 - 1285) / 2, (1400 - 593) / 2) << DesignedClient;
        QTest::newRow("primary on the right")
            << QList<QRect>{AvailableArea(-1920, 0, 1920, 1080), AvailableArea(0, 0, 1920, 1080)} << 1
            << QPoint((1920 - 1285) / 2, (1040 - 593) / 2) << DesignedClient;
        QTest::newRow("1366x768 laptop") << QList<QRect>{AvailableArea(0, 0, 1366, 768)} << 0
                                         << QPoint((1366 - 1285) / 2, (728 - 593) / 2) << DesignedClient;
        // Smaller than the window: it takes the whole available area.
        QTest::newRow("1024x600 netbook") << QList<QRect>{AvailableArea(0, 0, 1024, 600)} << 0 << QPoint(0, 0)
                                          << QSize(1024 - 16, 560 - 48);
    }

    void opensWhollyOnOneScreen()
    {
        QFETCH(QList<QRect>, Areas);
        QFETCH(int, Primary);
        QFETCH(QPoint, ExpectedPosition);
        QFETCH(QSize, ExpectedClient);

        const TWindowPlacement Placement = PlaceWindow(Designed, DesignedClient, Frame, Areas, Areas[Primary]);

        QCOMPARE(Placement.FramePosition, ExpectedPosition);
        QCOMPARE(Placement.ClientSize, ExpectedClient);
        const QRect Window(Placement.FramePosition, Placement.ClientSize.grownBy(Frame));
        QVERIFY(std::any_of(Areas.begin(), Areas.end(), [&](const QRect& Area) { return Area.contains(Window); }));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
