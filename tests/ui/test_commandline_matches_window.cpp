// vorsk-rename and the window on the same packages: the same rows (file
// name, fields, proposed name, path) and, with every row ticked, the same
// marks, since both are made by the same units.

#include "tests/cli/programrun.h"
#include "tests/ui/formfixture.h"

#include <rapidjson/document.h>

namespace {

// Encodes as UTF-16 little-endian behind a byte order mark, the low byte of a unit first: 'N'
// (0x4E) becomes the bytes 4E 00. Surrogates pass through as the two units they are.
std::string Utf16WithMark(std::u16string_view Text)
{
    std::string Bytes = "\xFF\xFE";
    for (const char16_t Unit : Text) {
        Bytes += static_cast<char>(Unit & 0xFF);
        Bytes += static_cast<char>(Unit >> 8);
    }
    return Bytes;
}

// Copies by the stored length, so a NUL inside the text would not cut it short. The key must exist
// and hold a string.
std::string Member(const rapidjson::Value& Package, const char* Key)
{
    const rapidjson::Value& Value = Package[Key];
    return std::string(Value.GetString(), Value.GetStringLength());
}

} // namespace

class TestCommandLineMatchesWindow : public QObject {
    Q_OBJECT

private slots:
    void theSamePackagesGiveTheSameRowsAndTheSameMarks()
    {
        TFormFixture Fixture;
        // The order matters: the contents of entries 6 to 10 are written below by index, and the
        // checks at the end address packages by position. The first two entries share title and
        // artist and so compete for one name.
        std::vector<std::string> Paths{
            Fixture.Package("a.zip", "Title", "Artist"),
            Fixture.Package("b.zip", "Title", "Artist", "Someone else"),
            Fixture.Package("Band - Song (Easy).zip", "Song", "Band"),
            Fixture.Package("c.zip", "Thunderstruck", "AC/DC"),
            Fixture.Package("d.zip", "Song", "Taken"),
            Fixture.Package("e.zip", "Caf\xC3\xA9 \xE6\x9B\xB2", "\xC3\x89t\xC3\xA9", "Mapper", {"Easy", "", "Expert+"}),
            Fixture.Files.File("utf16.zip"),
            Fixture.Files.File("upper.zip"),
            Fixture.Files.File("keyless.zip"),
            Fixture.Files.File("notes.txt"),
            Fixture.Files.File("Taken - Song (Easy).zip")};
        // The text must be decoded from UTF-16 for the fields to be found; the name proposed from
        // it is checked at the end.
        WriteZip(Paths[6], {{"info.dat", Utf16WithMark(u"{\"_songName\":\"Night Drive\",\"_songAuthorName\":\"Some "
                                                       u"Artist\",\"_difficulty\":\"Hard\"}")}});
        WriteZip(Paths[7], {{"INFO.DAT", TestInfoDat("Upper", "Case", "Mapper", {"Normal"})}});
        WriteZip(Paths[8], {{"info.dat", "{}"}});
        WriteTestFile(Paths[9], "not a package");
        // This file occupies the name proposed for d.zip, whose artist is "Taken" and title
        // "Song", so that d.zip runs into an existing target.
        WriteTestFile(Paths[10], "the user's own file");

        Fixture.Drop(Paths);
        // Every row ticked, as vorsk-rename renames every package.
        QTest::mouseClick(Fixture.Form->btnToggleCheckboxes, Qt::LeftButton);
        // Lets anything the click has queued run before the marks are read.
        QCoreApplication::processEvents();

        const TTestFolder Capture;
        // The program gets the very paths that were dropped, in the same order, so row n and
        // package n can be compared by index.
        const TProgramRun Run = RunProgram(VORSK_RENAME_PROGRAM, [&] {
            std::vector<std::string> Arguments{"--json"};
            Arguments.insert(Arguments.end(), Paths.begin(), Paths.end());
            return Arguments;
        }(), Fixture.Files.Path(), Capture.Path());
        // This mix of packages ends with status 1, yet the output must still be complete JSON.
        QCOMPARE(Run.Status, 1);
        rapidjson::Document Document;
        Document.Parse(Run.Output.c_str());
        QVERIFY2(!Document.HasParseError(), Run.Output.c_str());
        const rapidjson::Value& Packages = Document["packages"];

        TFileListView& List = Fixture.List();
        // Eleven paths give nine rows. The fixed number also keeps the loop below from passing on
        // two empty lists.
        QCOMPARE(List.Count(), 9);
        QCOMPARE(static_cast<int>(Packages.Size()), List.Count());
        for (int Row = 0; Row < List.Count(); ++Row) {
            QVERIFY(List.Checked(Row));
            const rapidjson::Value& Package = Packages[static_cast<rapidjson::SizeType>(Row)];
            QCOMPARE(Member(Package, "file_name"), List.Row(Row).Caption);
            QCOMPARE(Member(Package, "path"), List.SubItem(Row, TFileListRow::FullPath));
            QCOMPARE(Member(Package, "song_name"), List.SubItem(Row, TFileListRow::SongName));
            QCOMPARE(Member(Package, "song_author"), List.SubItem(Row, TFileListRow::SongAuthor));
            QCOMPARE(Member(Package, "level_author"), List.SubItem(Row, TFileListRow::LevelAuthor));
            QCOMPARE(Member(Package, "levels"), List.SubItem(Row, TFileListRow::Levels));
            QCOMPARE(Member(Package, "new_file_name"), List.SubItem(Row, TFileListRow::NewFileName));
            // A row without a mark gives an empty string here, so its package must carry an empty
            // message.
            const QString Mark = List.model()->index(Row, 1).data(Qt::AccessibleDescriptionRole).toString();
            QCOMPARE(QString::fromStdString(Member(Package, "message")), Mark);
        }
        // The marks are not all alike, or the comparison would prove little.
        QCOMPARE(Member(Packages[1], "problem"), std::string("taken_by_earlier_package"));
        // Artist "Band", title "Song" and level "Easy" propose the name the file already has.
        QCOMPARE(Member(Packages[2], "problem"), std::string("name_unchanged"));
        QCOMPARE(Member(Packages[3], "problem"), std::string("name_holds_separator"));
        QCOMPARE(Member(Packages[4], "problem"), std::string("target_exists"));
        QCOMPARE(Member(Packages[6], "new_file_name"), std::string("Some Artist - Night Drive (Hard).zip"));
    }
};

QTEST_MAIN(TestCommandLineMatchesWindow)
#include "test_commandline_matches_window.moc"
