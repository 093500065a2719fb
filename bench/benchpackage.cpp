/*
 * Makes the packages of a synthetic corpus in memory, each from a seed and an index. A package
 * draws from one random stream in a fixed order: file name, beatmap choice, audio, cover, beatmap
 * texts, the place of info.dat and last its contents. A second stream settles the layout and a
 * possible title with commas, so these do not shift the first. The values of info.dat are drawn
 * into a struct before any text is written, because the text is written three times to find how
 * many credits bring it near its target size. A draw added, dropped or moved changes those after
 * it.
 */
#include "bench/benchpackage.h"

#include "bench/benchrandom.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Picks are taken modulo the table's size, so an entry added or removed here changes the titles
// that a known seed gives. The same holds for the tables below.
const std::string_view SongNames[] = {
    "Night Drive", "Déjà vu", "千本桜", "Sommernachtstraum", "Ödland", "Нева", "夜に駆ける", "Crimson Tide",
    "Żółta łódź", "Neon Skyline", "Café del Mar", "Bōsōzoku", "Αστέρι", "Last Train Home", "Über den Wolken",
    "ラストリゾート", "Ocean Eyes", "Señorita", "Firewall", "Midnight Runner",
};
// Picked from the second stream alone: a change here leaves the first stream's draws as they were,
// though a longer title takes room that credits would have filled.
const std::string_view CommaSongNames[] = {
    "Harder, Better, Faster, Stronger", "Excuse Me, But Could You Please DRIFT?", "Ashes, Ashes", "Hello, {World}",
    "Rise, Fall, Rise", "Yes, No, Maybe",
};
const std::string_view SongAuthors[] = {
    "Some Artist", "Beyoncé", "黒うさP", "Kraftwerk", "Sigur Rós", "Mötley Crüe", "Ayase", "Daft Punk",
    "Björk", "Zoë Keating", "Camellia", "Дельфин", "The Midnight", "Mëkanïk", "t+pazolite",
};
const std::string_view LevelAuthors[] = {
    "Mapper", "Jo̲el", "Kival Evan", "Śliwka", "nixie.", "Ge", "ビートマッパー", "Skeelie", "Hexagonial", "Rustic",
};
// ChooseBeatmaps walks this table from the front and may stop early, so the first entry is in
// every package and later ones come less often.
const std::string_view Characteristics[] = {
    "Standard", "OneSaber", "NoArrows", "360Degree", "90Degree", "Lightshow", "Lawless",
};
// The literal 5 in ChooseBeatmaps is the size of this table; the two must change together.
const std::string_view Difficulties[] = {"Easy", "Normal", "Hard", "Expert", "ExpertPlus"};
const std::string_view Roles[] = {"Mapper", "Lighter", "Playtester", "Cover art", "Audio timing"};
const std::string_view NameTails[] = {
    "Ünïcødé Sóng", "千本桜", "(copy)", "Déjà vu", "new map", "Песня", "final v2",
};

// Writes JSON the way map editors do: pretty-printed with some indent, or all
// on one line.
class TJsonText {
public:
    TJsonText(bool Pretty, std::string Indent, std::string LineBreak)
        : Pretty_(Pretty), Indent_(std::move(Indent)), LineBreak_(std::move(LineBreak))
    {
    }

    // An empty Key writes the bracket alone, as the root and the elements of an array need. First_
    // is set again so that the first child gets no comma.
    void Open(std::string_view Key, char Bracket)
    {
        Item(Key);
        Text_ += Bracket;
        ++Depth_;
        First_ = true;
    }
    void Close(char Bracket)
    {
        // The depth drops before the line break, so the closing bracket lines up with the line
        // that opened it. If First_ is still true the container is empty and closes on the same
        // line, as in "[]".
        --Depth_;
        if (!First_)
            NewLine();
        Text_ += Bracket;
        // The parent now holds at least this container, so whatever follows it there needs a
        // comma.
        First_ = false;
    }
    // For numbers, which take no quotes; the caller passes them already formatted.
    void Raw(std::string_view Key, std::string_view Value)
    {
        Item(Key);
        Text_ += Value;
    }
    // The value goes in as it is, without escaping, so it must hold no quote, backslash or control
    // character.
    void Text(std::string_view Key, std::string_view Value)
    {
        Item(Key);
        Text_ += '"';
        Text_ += Value;
        Text_ += '"';
    }
    std::size_t Size() const { return Text_.size(); }
    // Moves the text out, so this is the last call on a writer. Pretty text ends with a line
    // break, one-line text does not.
    std::string Take()
    {
        if (Pretty_)
            Text_ += LineBreak_;
        return std::move(Text_);
    }

private:
    void NewLine()
    {
        if (!Pretty_)
            return;
        Text_ += LineBreak_;
        for (int Level = 0; Level < Depth_; ++Level)
            Text_ += Indent_;
    }
    // What comes before every value: the comma after a sibling, the line break and the key. Open,
    // Raw and Text all pass through here, which is what keeps First_ right.
    void Item(std::string_view Key)
    {
        if (!First_)
            Text_ += ',';
        First_ = false;
        // The root sits at depth 0 and gets no line break, or pretty text would begin with an
        // empty line.
        if (Depth_ > 0)
            NewLine();
        if (!Key.empty()) {
            Text_ += '"';
            Text_ += Key;
            Text_ += Pretty_ ? "\": " : "\":";
        }
    }

    bool Pretty_;
    std::string Indent_;
    std::string LineBreak_;
    std::string Text_;
    int Depth_ = 0;
    bool First_ = true;
};

// "%g" drops trailing zeros: a drawn preview start of 125 is passed as 12.5 and written "12.5",
// while 1200 becomes "120".
std::string Number(double Value)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%g", Value);
    return Buffer;
}

struct TBeatmap {
    // Both views point into the constant tables above, so a copied TBeatmap stays valid; only the
    // file name is owned.
    std::string_view Characteristic;
    std::string_view Difficulty;
    std::string FileName;
};

// Difficulties spread over characteristic sets, each set holding one to all
// five of them.
std::vector<TBeatmap> ChooseBeatmaps(TBenchRandom& Random, int Count)
{
    std::vector<TBeatmap> Beatmaps;
    for (std::string_view Characteristic : Characteristics) {
        // Count is an upper bound. If the seven sets each draw one difficulty, a Count of 17 still
        // gives seven beatmaps.
        if (static_cast<int>(Beatmaps.size()) >= Count)
            break;
        // At least 1, since the check above leaves room for one more. With Count 7 and a first set
        // of 5, a second draw of 4 is cut to 2.
        const int InSet = std::min(Random.Between(1, 5), Count - static_cast<int>(Beatmaps.size()));
        // The set is a run of neighbouring difficulties, and Skip is limited so that the run ends
        // within the table. A set of 2 may start at 0 to 3; from 3 it holds Expert and ExpertPlus.
        const int Skip = Random.Between(0, 5 - InSet);
        for (int Level = Skip; Level < Skip + InSet; ++Level) {
            const std::string_view Difficulty = Difficulties[Level];
            Beatmaps.push_back({Characteristic, Difficulty, std::string(Difficulty) + std::string(Characteristic) + ".dat"});
        }
    }
    return Beatmaps;
}

struct TCredit {
    std::string_view Role;
    std::string_view Name;
};

// What sets a package apart from the classic packages the corpus had first:
// drawn from a stream of its own, so that everything else of every package
// stays as it was.
struct TPackageTraits {
    bool Version4 = false;
    std::string_view CommaSongName; // empty: the title drawn with the rest
};

TPackageTraits DrawTraits(std::uint64_t Seed, int Index, TBenchLayout Layout)
{
    // PackageRandom uses the plain Seed with the same multiplier. As that multiplier is odd and
    // ~Seed differs from Seed, the two streams of a package start from different values.
    TBenchRandom Random(~Seed * 0x100000001B3ull + static_cast<std::uint64_t>(Index));
    TPackageTraits Traits;
    Traits.Version4 = Random.Percent(10);
    if (Random.Percent(10))
        Traits.CommaSongName = Random.Pick(CommaSongNames);
    // Overrides the layout after both draws, so a package has the same title whichever layout is
    // asked for.
    if (Layout != TBenchLayout::Mixed)
        Traits.Version4 = Layout == TBenchLayout::V4;
    return Traits;
}

// Everything an info.dat says, drawn before it is written, so that the text
// can be written again with more or fewer credits.
struct TInfoDat {
    bool Version4;
    bool Pretty;
    std::string Indent;
    std::string LineBreak;
    bool ByteOrderMark;
    // Wanted size of the whole text in bytes, byte order mark included. The text gets longer if it
    // exceeds this without credits, and stays shorter if MaxCredits is reached.
    std::size_t Target;
    std::string_view SongName;
    bool SubName;
    std::string_view SongAuthor;
    std::string_view LevelAuthor;
    int BeatsPerMinute;
    // In tenths of the value written to the text.
    int PreviewStart;
    int EditorVersion;
    std::vector<TCredit> Credits;
    // One for each beatmap, at the same index as in the beatmap list.
    std::vector<int> JumpSpeeds;
};

// All of these are drawn whether written or not, so changing the number also changes the jump
// speeds, which are drawn after the credits.
constexpr std::size_t MaxCredits = 80;

TInfoDat DrawInfoDat(TBenchRandom& Random, std::size_t BeatmapCount, const TPackageTraits& Traits)
{
    TInfoDat Info;
    Info.Version4 = Traits.Version4;
    Info.Pretty = !Random.Percent(15);
    // The second draw happens only when the first fails: about half the texts indent by two
    // spaces, a quarter by four and a quarter by a tab.
    Info.Indent = Random.Percent(50) ? "  " : (Random.Percent(50) ? "    " : "\t");
    Info.LineBreak = Random.Percent(25) ? "\r\n" : "\n";
    Info.ByteOrderMark = Random.Percent(10);
    Info.Target = static_cast<std::size_t>(Random.Between(1024, 12 * 1024));
    Info.SongName = Random.Pick(SongNames);
    Info.SubName = Random.Percent(30);
    Info.SongAuthor = Random.Pick(SongAuthors);
    Info.LevelAuthor = Random.Pick(LevelAuthors);
    Info.BeatsPerMinute = Random.Between(70, 260);
    Info.PreviewStart = Random.Between(0, 1200);
    Info.EditorVersion = Random.Between(100, 999);
    // The number of credits to write is not known until the text is measured, so the full supply
    // is drawn now. That keeps the number of draws apart from the size of the text.
    for (std::size_t Credit = 0; Credit < MaxCredits; ++Credit)
        Info.Credits.push_back({Random.Pick(Roles), Random.Pick(LevelAuthors)});
    for (std::size_t Beatmap = 0; Beatmap < BeatmapCount; ++Beatmap)
        Info.JumpSpeeds.push_back(Random.Between(10, 22));
    // The ordinary title was drawn above and is replaced only here; skipping that draw would shift
    // all values after it.
    if (!Traits.CommaSongName.empty())
        Info.SongName = Traits.CommaSongName;
    return Info;
}

// The credits that pad a description, and the editor's note, under the keys
// of the layout: each begins with KeyPrefix in the classic one.
void WriteCustomData(TJsonText& Json, const TInfoDat& Info, std::size_t CreditCount, const std::string& KeyPrefix)
{
    Json.Open(KeyPrefix + "customData", '{');
    Json.Open(KeyPrefix + "contributors", '[');
    for (std::size_t Credit = 0; Credit < CreditCount; ++Credit) {
        Json.Open({}, '{');
        Json.Text(KeyPrefix + "role", Info.Credits[Credit].Role);
        Json.Text(KeyPrefix + "name", Info.Credits[Credit].Name);
        // The number makes credits from the eleventh on a byte longer, one reason why the size of
        // one credit is only an estimate for the others.
        Json.Text(KeyPrefix + "iconPath", "credit" + std::to_string(Credit) + ".png");
        Json.Close('}');
    }
    Json.Close(']');
    Json.Open(KeyPrefix + "editors", '{');
    Json.Text(KeyPrefix + "lastEditedBy", "ChroMapper");
    Json.Open("ChroMapper", '{');
    Json.Text("version", "0.0." + std::to_string(Info.EditorVersion));
    Json.Close('}');
    Json.Close('}');
    Json.Close('}');
}

// As today's editors write it: the same values, credits and beatmaps.
std::string WriteVersion4InfoDat(const TInfoDat& Info, const std::vector<TBeatmap>& Beatmaps, std::size_t CreditCount)
{
    TJsonText Json(Info.Pretty, Info.Indent, Info.LineBreak);
    Json.Open({}, '{');
    Json.Text("version", "4.0.1");
    Json.Open("song", '{');
    Json.Text("title", Info.SongName);
    Json.Text("subTitle", Info.SubName ? "ft. Somebody" : "");
    Json.Text("author", Info.SongAuthor);
    Json.Close('}');
    Json.Open("audio", '{');
    Json.Text("songFilename", "song.egg");
    Json.Raw("songDuration", "185.08");
    Json.Text("audioDataFilename", "AudioData.dat");
    Json.Raw("bpm", std::to_string(Info.BeatsPerMinute));
    Json.Raw("lufs", "0");
    Json.Raw("previewStartTime", Number(Info.PreviewStart / 10.0));
    Json.Raw("previewDuration", "10");
    Json.Close('}');
    Json.Text("songPreviewFilename", "song.egg");
    Json.Text("coverImageFilename", "cover.jpg");
    Json.Open("environmentNames", '[');
    Json.Text({}, "DefaultEnvironment");
    Json.Close(']');
    Json.Open("colorSchemes", '[');
    Json.Close(']');
    Json.Open("difficultyBeatmaps", '[');
    // Here the beatmaps form one flat list, each entry naming its characteristic, where the
    // classic layout groups them into sets.
    for (std::size_t Index = 0; Index < Beatmaps.size(); ++Index) {
        Json.Open({}, '{');
        Json.Text("characteristic", Beatmaps[Index].Characteristic);
        Json.Text("difficulty", Beatmaps[Index].Difficulty);
        Json.Open("beatmapAuthors", '{');
        Json.Open("mappers", '[');
        Json.Text({}, Info.LevelAuthor);
        Json.Close(']');
        Json.Open("lighters", '[');
        Json.Text({}, Info.LevelAuthor);
        Json.Close(']');
        Json.Close('}');
        Json.Raw("environmentNameIdx", "0");
        Json.Raw("beatmapColorSchemeIdx", "0");
        Json.Raw("noteJumpMovementSpeed", std::to_string(Info.JumpSpeeds[Index]));
        Json.Raw("noteJumpStartBeatOffset", "0");
        Json.Text("beatmapDataFilename", Beatmaps[Index].FileName);
        Json.Text("lightshowDataFilename", "Lightshow.dat");
        Json.Close('}');
    }
    Json.Close(']');
    WriteCustomData(Json, Info, CreditCount, "");
    Json.Close('}');
    return Json.Take();
}

// Writes the classic layout, in which beatmaps of one characteristic share a set. It relies on
// ChooseBeatmaps putting them next to each other; scattered ones would open the same set several
// times.
std::string WriteClassicInfoDat(const TInfoDat& Info, const std::vector<TBeatmap>& Beatmaps, std::size_t CreditCount)
{
    TJsonText Json(Info.Pretty, Info.Indent, Info.LineBreak);
    Json.Open({}, '{');
    Json.Text("_version", "2.0.0");
    Json.Text("_songName", Info.SongName);
    Json.Text("_songSubName", Info.SubName ? "ft. Somebody" : "");
    Json.Text("_songAuthorName", Info.SongAuthor);
    Json.Text("_levelAuthorName", Info.LevelAuthor);
    Json.Raw("_beatsPerMinute", std::to_string(Info.BeatsPerMinute));
    Json.Raw("_shuffle", "0");
    Json.Raw("_shufflePeriod", "0.5");
    Json.Raw("_previewStartTime", Number(Info.PreviewStart / 10.0));
    Json.Raw("_previewDuration", "10");
    Json.Text("_songFilename", "song.egg");
    Json.Text("_coverImageFilename", "cover.jpg");
    Json.Text("_environmentName", "DefaultEnvironment");
    Json.Raw("_songTimeOffset", "0");
    WriteCustomData(Json, Info, CreditCount, "_");
    Json.Open("_difficultyBeatmapSets", '[');
    // Index is advanced by the inner loop alone. That loop takes at least one beatmap, because the
    // first one matches its own characteristic, so the outer loop ends.
    for (std::size_t Index = 0; Index < Beatmaps.size();) {
        const std::string_view Characteristic = Beatmaps[Index].Characteristic;
        Json.Open({}, '{');
        Json.Text("_beatmapCharacteristicName", Characteristic);
        Json.Open("_difficultyBeatmaps", '[');
        for (; Index < Beatmaps.size() && Beatmaps[Index].Characteristic == Characteristic; ++Index) {
            Json.Open({}, '{');
            Json.Text("_difficulty", Beatmaps[Index].Difficulty);
            Json.Raw("_difficultyRank", std::to_string(2 * Index + 1));
            Json.Text("_beatmapFilename", Beatmaps[Index].FileName);
            Json.Raw("_noteJumpMovementSpeed", std::to_string(Info.JumpSpeeds[Index]));
            Json.Raw("_noteJumpStartBeatOffset", "0");
            Json.Open("_customData", '{');
            Json.Text("_difficultyLabel", Beatmaps[Index].Difficulty);
            Json.Open("_suggestions", '[');
            Json.Text({}, "Chroma");
            Json.Close(']');
            Json.Close('}');
            Json.Close('}');
        }
        Json.Close(']');
        Json.Close('}');
    }
    Json.Close(']');
    Json.Close('}');
    return Json.Take();
}

std::string WriteInfoDat(const TInfoDat& Info, const std::vector<TBeatmap>& Beatmaps, std::size_t CreditCount)
{
    std::string Text = Info.Version4 ? WriteVersion4InfoDat(Info, Beatmaps, CreditCount)
                                     : WriteClassicInfoDat(Info, Beatmaps, CreditCount);
    // The mark's three bytes are part of the returned text, so InfoDatText counts them when it
    // measures.
    return Info.ByteOrderMark ? "\xEF\xBB\xBF" + Text : Text;
}

// Editors pad descriptions with credits; they bring the text to its size.
std::string InfoDatText(TBenchRandom& Random, const std::vector<TBeatmap>& Beatmaps, const TPackageTraits& Traits)
{
    const TInfoDat Info = DrawInfoDat(Random, Beatmaps.size(), Traits);
    // Written once without credits and once with one; the difference is the cost of a credit in
    // this text's own indent and line breaks.
    const std::size_t Bare = WriteInfoDat(Info, Beatmaps, 0).size();
    const std::size_t PerCredit = WriteInfoDat(Info, Beatmaps, 1).size() - Bare;
    // With a target of 4000, 1500 bytes bare and 120 a credit, 2500 / 120 gives 20 credits and
    // about 3900 bytes. The comparison comes first because the subtraction is unsigned and would
    // wrap for a text already past its target.
    const std::size_t Credits = Info.Target > Bare ? std::min((Info.Target - Bare) / PerCredit, MaxCredits) : 0;
    return WriteInfoDat(Info, Beatmaps, Credits);
}

// Note records in the beatmap format; the text compresses like a real one.
std::string Beatmap(TBenchRandom& Random)
{
    const std::size_t Target = static_cast<std::size_t>(Random.Between(4 * 1024, 100 * 1024));
    std::string Text = "{\"_version\":\"2.2.0\",\"_notes\":[";
    // The loop can pass Target by one record at most, and the closing text is 30 bytes; 128 spare
    // bytes hold both without growing the string again.
    Text.reserve(Target + 128);
    double Time = 0;
    char Record[128];
    while (Text.size() < Target) {
        // Steps run from 1/8 to 2, so the times strictly rise before they are formatted.
        Time += Random.Between(1, 16) / 8.0;
        // One draw serves the four fields, each from bits further up. If the low 32 bits are
        // 0x05010207, with zeros above, the fields are 3, 2, 1 and 5.
        const std::uint64_t Bits = Random.Next();
        const int Length = std::snprintf(Record, sizeof Record,
                                         "{\"_time\":%g,\"_lineIndex\":%d,\"_lineLayer\":%d,\"_type\":%d,"
                                         "\"_cutDirection\":%d},",
                                         Time, static_cast<int>(Bits % 4), static_cast<int>((Bits >> 8) % 3),
                                         static_cast<int>((Bits >> 16) % 2), static_cast<int>((Bits >> 24) % 9));
        Text.append(Record, static_cast<std::size_t>(Length));
    }
    // Overwrites the last record's comma. There is at least one record, since the smallest target,
    // 4096, is far beyond the opening text.
    Text.back() = ']';
    Text += ",\"_obstacles\":[],\"_events\":[]}";
    return Text;
}

std::string RandomBytes(TBenchRandom& Random, std::size_t Size)
{
    std::string Bytes(Size, '\0');
    for (std::size_t Offset = 0; Offset < Size; Offset += 8) {
        const std::uint64_t Word = Random.Next();
        // Bytes are taken by shifting, lowest first, so the result does not depend on the
        // machine's byte order. For a Size of 10 the second word gives two bytes and the rest of
        // it is dropped.
        for (std::size_t Byte = 0; Byte < 8 && Offset + Byte < Size; ++Byte)
            Bytes[Offset + Byte] = static_cast<char>(Word >> (8 * Byte));
    }
    return Bytes;
}

std::string PackageFileName(TBenchRandom& Random, int Index)
{
    // An odd multiplier is a bijection on 24 bits: distinct names, no order.
    char Hex[16];
    // Index 0 gives 2654435761, or 0x9e3779b1, whose low 24 bits make "3779b1". Smaller values are
    // padded to five digits. Names repeat only after 2^24 indexes.
    std::snprintf(Hex, sizeof Hex, "%05x",
                  static_cast<unsigned>((static_cast<std::uint32_t>(Index + 1) * 2654435761u) & 0xFFFFFFu));
    std::string Name = Hex;
    if (Random.Percent(20)) {
        Name += ' ';
        Name += Random.Pick(NameTails);
    }
    return Name + ".zip";
}

// The one start for a package's main stream. Both public functions must use it, or the file name
// on its own would differ from the one in the package.
TBenchRandom PackageRandom(std::uint64_t Seed, int Index)
{
    return TBenchRandom(Seed * 0x100000001B3ull + static_cast<std::uint64_t>(Index));
}

} // namespace

// Agrees with MakeBenchPackage because the file name is the first thing drawn there too.
std::string BenchPackageFileName(std::uint64_t Seed, int Index)
{
    TBenchRandom Random = PackageRandom(Seed, Index);
    return PackageFileName(Random, Index);
}

TBenchPackage MakeBenchPackage(std::uint64_t Seed, int Index, TBenchLayout Layout)
{
    TBenchRandom Random = PackageRandom(Seed, Index);
    TBenchPackage Package;
    // Must stay the first draw, as BenchPackageFileName makes no other before it.
    Package.FileName = PackageFileName(Random, Index);
    const std::vector<TBeatmap> Beatmaps = ChooseBeatmaps(Random, Random.Between(1, 17));

    std::vector<TZipMember> Others;
    // The false flag marks a member to be stored and true one to be deflated. Random bytes would
    // hardly shrink anyway.
    Others.push_back({"song.egg", RandomBytes(Random, static_cast<std::size_t>(Random.Between(200, 320)) * 1024), false});
    // A few maps come without a cover.
    if (!Random.Percent(5))
        Others.push_back({"cover.jpg", RandomBytes(Random, static_cast<std::size_t>(Random.Between(8, 40)) * 1024), false});
    // The member takes the file name that info.dat will give for this beatmap, so the two agree.
    for (const TBeatmap& Map : Beatmaps)
        Others.push_back({Map.FileName, Beatmap(Random), true});

    // info.dat first, last or anywhere between, as editors and zip tools leave it.
    std::size_t Place = 0;
    switch (Random.Between(0, 2)) {
    case 0: Place = 0; break;
    case 1: Place = Others.size(); break;
    // There are at least two members, the audio and one beatmap, so the range from 1 to size - 1
    // is never empty and the place is strictly inside.
    default: Place = static_cast<std::size_t>(Random.Between(1, static_cast<int>(Others.size()) - 1)); break;
    }
    Package.Members = std::move(Others);
    // The last draws of the main stream. Layout enters here alone, so packages of different
    // layouts differ in the text of info.dat and in nothing else.
    Package.Members.insert(Package.Members.begin() + static_cast<std::ptrdiff_t>(Place),
                           TZipMember{"info.dat", InfoDatText(Random, Beatmaps, DrawTraits(Seed, Index, Layout)), true});
    return Package;
}
