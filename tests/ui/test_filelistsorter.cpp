#include "ui/filelistsorter.h"

#include <QCollator>
#include <QLocale>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

// Texts drawn from few words in several spellings that the collation holds
// equal (case) or close (accents), with characters beyond 16 bits and bytes
// that are no UTF-8 (a file name may hold them), so that many compare equal and the order
// among them shows whether the sort kept it. Numbered, each text is distinct,
// though many still begin alike.
TSortTexts MakeTexts(int Count, bool Numbered = false)
{
    static const char* const Words[] = {"Alpha", "alpha", "ALPHA", "Éclair", "eclair", "Zulu", "zulu ", "Ölfass",
                                        "Olfass", "1999", "beta-2", "Beta 10", "", "日本", "ß", "ss",
                                        "\xF0\x9D\x84\x9E clef", "bad \xFF\xC3", "bad \xFE"};
    std::mt19937 Random(12345);
    std::uniform_int_distribution<int> Pick(0, static_cast<int>(std::size(Words)) - 1);
    TSortTexts Texts;
    for (int Text = 0; Text < Count; ++Text)
        Texts.Add(std::string(Words[Pick(Random)]) + (Text % 3 == 0 ? std::string(Words[Pick(Random)]) : "") +
                  (Numbered ? " " + std::to_string(Count - Text) : ""));
    return Texts;
}

// A plain stable sort that compares the texts themselves.
std::vector<int> ExpectedOrder(const TSortTexts& Texts, bool Ascending)
{
    QCollator Collator(SortLocale());
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> Strings;
    for (int Text = 0; Text < Texts.Count(); ++Text) {
        const std::string_view Bytes = Texts.Text(Text);
        Strings.push_back(QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    }
    std::vector<int> Order(Strings.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&](int Left, int Right) {
        const int Comparison = Collator.compare(Strings[static_cast<std::size_t>(Left)],
                                                Strings[static_cast<std::size_t>(Right)]);
        return Ascending ? Comparison < 0 : Comparison > 0;
    });
    return Order;
}

} // namespace

class TestFileListSorter : public QObject {
    Q_OBJECT

private slots:
    void orderIsTheCollationsAndKeepsEqualTextsAsTheyStood_data()
    {
        QTest::addColumn<int>("Count");
        QTest::addColumn<bool>("Ascending");
        QTest::addColumn<bool>("Numbered");
        // One thread alone below a few chunks; two from there, with runs and
        // merges whose cuts fall among equal texts. The same text many
        // times, or each text once.
        for (const int Count : {0, 1, 7, 4095, 4096, 4097, 30011}) {
            for (const bool Numbered : {false, true}) {
                const char* const Texts = Numbered ? "distinct" : "repeated";
                QTest::addRow("%d %s ascending", Count, Texts) << Count << true << Numbered;
                QTest::addRow("%d %s descending", Count, Texts) << Count << false << Numbered;
            }
        }
    }
    void orderIsTheCollationsAndKeepsEqualTextsAsTheyStood()
    {
        QFETCH(int, Count);
        QFETCH(bool, Ascending);
        QFETCH(bool, Numbered);
        const TSortTexts Texts = MakeTexts(Count, Numbered);
        TSideThread Beside;
        TSortStrings Strings;
        const std::vector<int> Order = CollatedOrder(Texts, Ascending, [] { return false; }, Beside, Strings);
        QVERIFY(Order == ExpectedOrder(Texts, Ascending));
    }

    void textsJoinedFromPartsAreTheTextsInOnePiece_data()
    {
        QTest::addColumn<std::vector<int>>("Parts");
        QTest::addRow("one part") << std::vector<int>{40};
        QTest::addRow("two halves") << std::vector<int>{20, 20};
        QTest::addRow("an empty first part") << std::vector<int>{0, 40};
        QTest::addRow("an empty last part") << std::vector<int>{40, 0};
        QTest::addRow("three parts") << std::vector<int>{1, 38, 1};
    }
    void textsJoinedFromPartsAreTheTextsInOnePiece()
    {
        QFETCH(std::vector<int>, Parts);
        const TSortTexts Whole = MakeTexts(40);
        TSortTexts Joined;
        int First = 0;
        for (const int Size : Parts) {
            TSortTexts Part;
            for (int Text = First; Text < First + Size; ++Text)
                Part.Add(Whole.Text(Text));
            if (First == 0)
                Joined = std::move(Part);
            else
                Joined.Follow(std::move(Part));
            First += Size;
        }
        QCOMPARE(Joined.Count(), 40);
        Joined.Join();
        QCOMPARE(Joined.Count(), 40);
        for (int Text = 0; Text < 40; ++Text)
            QCOMPARE(Joined.Text(Text), Whole.Text(Text));
    }

    // The halves of a gathering run on two threads: a failure on either
    // comes back to the caller only once the other has ended too.
    void bothHalvesEndBeforeAFailureOfEitherIsThrown()
    {
        TSideThread Beside;
        for (const bool BesideFails : {false, true}) {
            std::atomic<bool> HereEnded{false};
            std::atomic<bool> BesideEnded{false};
            bool Thrown = false;
            try {
                Beside.RunBoth(
                    [&] {
                        // Ends only after the caller's half has.
                        while (!HereEnded)
                            std::this_thread::yield();
                        BesideEnded = true;
                        if (BesideFails)
                            throw std::runtime_error("beside");
                    },
                    [&] {
                        HereEnded = true;
                        if (!BesideFails)
                            throw std::runtime_error("here");
                    });
            } catch (const std::runtime_error& Error) {
                Thrown = true;
                QCOMPARE(std::string(Error.what()), std::string(BesideFails ? "beside" : "here"));
            }
            QVERIFY(Thrown);
            QVERIFY(BesideEnded);
        }
        // The thread takes the next task.
        bool Ran = false;
        Beside.RunBoth([&] { Ran = true; }, [] {});
        QVERIFY(Ran);
    }

    void aSortThatIsToldToGiveUpGivesNoOrder()
    {
        const TSortTexts Texts = MakeTexts(30000);
        TSideThread Beside;
        // How often a whole sort looks; told at its first, a middle and its
        // last look, it gives up. Once done, the thread beside is free again
        // for the next sort.
        std::atomic<int> Looks{0};
        TSortStrings Whole;
        QCOMPARE(CollatedOrder(Texts, true, [&] { return ++Looks, false; }, Beside, Whole).size(),
                 std::size_t(30000));
        QVERIFY(Looks > 2);
        for (const int GiveUpAt : {0, Looks / 2, Looks - 1}) {
            std::atomic<int> Looked{0};
            TSortStrings Strings;
            const std::vector<int> Order =
                CollatedOrder(Texts, true, [&] { return Looked++ >= GiveUpAt; }, Beside, Strings);
            QVERIFY2(Order.empty(), qPrintable(QString::number(GiveUpAt)));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileListSorter)
#include "test_filelistsorter.moc"
