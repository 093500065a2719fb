#include "util/songinfov4.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view MapperSeparator = ", ";

// The parser checks the bytes it reads, but writes a lone low surrogate
// escape (\udc00) as the three bytes of a surrogate, which no UTF-8 text
// holds: such a string is broken, as a lone high surrogate is to the parser
// (whose later versions refuse both).
bool HoldsSurrogate(std::string_view Text)
{
    for (std::size_t At = Text.find('\xED'); At != std::string_view::npos; At = Text.find('\xED', At + 1)) {
        if (At + 1 < Text.size() && static_cast<unsigned char>(Text[At + 1]) >= 0xA0)
            return true;
    }
    return false;
}

// Names once each, in the order they first come. Real documents name a few
// mappers; a hostile one names millions, which a table of positions into the
// list finds again without a node of its own for each name.
class TNameList {
public:
    void Add(std::string_view Name)
    {
        if ((Names_.size() + 1) * 2 > Slots_.size())
            Grow();
        std::size_t Slot = Hash(Name) & (Slots_.size() - 1);
        for (; Slots_[Slot] != 0; Slot = (Slot + 1) & (Slots_.size() - 1)) {
            if (Names_[Slots_[Slot] - 1] == Name)
                return;
        }
        Names_.push_back(Name);
        Slots_[Slot] = Names_.size();
    }

    void Clear()
    {
        Names_.clear();
        Slots_.clear();
    }

    const std::vector<std::string_view>& Names() const { return Names_; }

private:
    static std::size_t Hash(std::string_view Name) { return std::hash<std::string_view>{}(Name); }

    void Grow()
    {
        Slots_.assign(std::max<std::size_t>(16, Slots_.size() * 2), 0);
        for (std::size_t Index = 0; Index < Names_.size(); ++Index) {
            std::size_t Slot = Hash(Names_[Index]) & (Slots_.size() - 1);
            while (Slots_[Slot] != 0)
                Slot = (Slot + 1) & (Slots_.size() - 1);
            Slots_[Slot] = Index + 1;
        }
    }

    std::vector<std::string_view> Names_;
    std::vector<std::size_t> Slots_; // a position in Names_ plus one; 0 for none
};

// What a value stands for, from the keys and arrays that lead to it.
enum class TRole { Ignored, Root, Version, Song, Title, Author, Beatmaps, Beatmap, Difficulty, Authors, Mappers, Mapper };

// Events of the streaming parser; nothing but the wanted values is kept.
// Names are views into the buffer parsed in place, which outlives the reader.
class TV4Reader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TV4Reader> {
public:
    // Without a \u escape in the text no string can come out with a surrogate.
    explicit TV4Reader(bool MayDecodeSurrogates) : MayDecodeSurrogates_(MayDecodeSurrogates) {}

    bool Null() { return Scalar(); }
    bool Bool(bool) { return Scalar(); }
    bool Int(int) { return Scalar(); }
    bool Uint(unsigned) { return Scalar(); }
    bool Int64(std::int64_t) { return Scalar(); }
    bool Uint64(std::uint64_t) { return Scalar(); }
    bool Double(double) { return Scalar(); }

    bool String(const char* Text, rapidjson::SizeType Length, bool)
    {
        const std::string_view Value(Text, Length);
        if (MayDecodeSurrogates_ && HoldsSurrogate(Value))
            return false;
        switch (NextRole()) {
        case TRole::Version: Version_ = Value; HasVersion_ = true; break;
        case TRole::Title: Info_.SongName = Value; break;
        case TRole::Author: Info_.SongAuthor = Value; break;
        case TRole::Difficulty: Level_ = Value; HasLevel_ = true; break;
        case TRole::Mapper:
            if (!Value.empty())
                EntryMappers_.push_back(Value);
            break;
        default: Clear(NextRole()); break;
        }
        return true;
    }

    bool Key(const char* Text, rapidjson::SizeType Length, bool)
    {
        if (MayDecodeSurrogates_ && HoldsSurrogate(std::string_view(Text, Length)))
            return false;
        PendingKey_ = KeyRole(Containers_.back(), std::string_view(Text, Length));
        return true;
    }

    bool StartObject() { return Open(true); }

    bool EndObject(rapidjson::SizeType)
    {
        if (Containers_.back() == TRole::Beatmap)
            CommitEntry();
        return Leave();
    }

    bool StartArray() { return Open(false); }

    bool EndArray(rapidjson::SizeType) { return Leave(); }

    bool IsVersion4() const { return RootIsObject_ && HasVersion_ && Version_.starts_with('4'); }

    TSongInfo TakeInfo()
    {
        for (const std::string_view Name : Mappers_.Names()) {
            if (!Info_.LevelAuthor.empty())
                Info_.LevelAuthor += MapperSeparator;
            Info_.LevelAuthor += Name;
        }
        return std::move(Info_);
    }

private:
    static TRole KeyRole(TRole Container, std::string_view Key)
    {
        switch (Container) {
        case TRole::Root:
            return Key == "version"              ? TRole::Version
                   : Key == "song"               ? TRole::Song
                   : Key == "difficultyBeatmaps" ? TRole::Beatmaps
                                                 : TRole::Ignored;
        case TRole::Song: return Key == "title" ? TRole::Title : Key == "author" ? TRole::Author : TRole::Ignored;
        case TRole::Beatmap:
            return Key == "difficulty"       ? TRole::Difficulty
                   : Key == "beatmapAuthors" ? TRole::Authors
                                             : TRole::Ignored;
        case TRole::Authors: return Key == "mappers" ? TRole::Mappers : TRole::Ignored;
        default: return TRole::Ignored;
        }
    }

    // The role of the value that begins now.
    TRole NextRole() const
    {
        if (Containers_.empty())
            return TRole::Root;
        switch (Containers_.back()) {
        case TRole::Beatmaps: return TRole::Beatmap;
        case TRole::Mappers: return TRole::Mapper;
        case TRole::Root:
        case TRole::Song:
        case TRole::Beatmap:
        case TRole::Authors: return PendingKey_;
        default: return TRole::Ignored;
        }
    }

    // A value of the wrong kind where a wanted one stands: it replaces the
    // earlier one with nothing.
    void Clear(TRole Role)
    {
        switch (Role) {
        case TRole::Version: HasVersion_ = false; break;
        case TRole::Song:
            Info_.SongName.clear();
            Info_.SongAuthor.clear();
            break;
        case TRole::Title: Info_.SongName.clear(); break;
        case TRole::Author: Info_.SongAuthor.clear(); break;
        case TRole::Beatmaps:
            Info_.Levels.clear();
            Mappers_.Clear();
            break;
        case TRole::Difficulty: Level_ = {}; HasLevel_ = true; break;
        case TRole::Authors:
        case TRole::Mappers: EntryMappers_.clear(); break;
        default: break;
        }
    }

    static bool IsObjectRole(TRole Role)
    {
        return Role == TRole::Root || Role == TRole::Song || Role == TRole::Beatmap || Role == TRole::Authors;
    }

    // A container begins: the one its role asks for, when of that kind, starts
    // afresh; anything else where a wanted value stands empties that value.
    bool Open(bool IsObject)
    {
        const TRole Role = NextRole();
        const bool Wanted = IsObject ? IsObjectRole(Role) : Role == TRole::Beatmaps || Role == TRole::Mappers;
        if (Containers_.empty())
            RootIsObject_ = IsObject;
        if (Wanted && Role == TRole::Beatmap) {
            HasLevel_ = false;
            Level_ = {};
            EntryMappers_.clear();
        } else {
            Clear(Role);
        }
        return Enter(Wanted ? Role : TRole::Ignored);
    }

    bool Scalar()
    {
        Clear(NextRole());
        return true;
    }

    void CommitEntry()
    {
        if (HasLevel_)
            AppendLevel(Info_.Levels, Level_);
        for (const std::string_view Name : EntryMappers_)
            Mappers_.Add(Name);
    }

    bool Enter(TRole Container)
    {
        if (Containers_.size() >= static_cast<std::size_t>(MaxJsonDepth))
            return false;
        Containers_.push_back(Container);
        PendingKey_ = TRole::Ignored;
        return true;
    }

    bool Leave()
    {
        Containers_.pop_back();
        return true;
    }

    bool MayDecodeSurrogates_;
    std::vector<TRole> Containers_;
    TRole PendingKey_ = TRole::Ignored;
    bool RootIsObject_ = false;
    bool HasVersion_ = false;
    std::string_view Version_;
    TSongInfo Info_;
    bool HasLevel_ = false;
    std::string_view Level_;
    std::vector<std::string_view> EntryMappers_;
    TNameList Mappers_;
};

} // namespace

std::optional<TSongInfo> SongInfoV4(std::string_view Text)
{
    // No JSON text holds a NUL byte, and the parser would take one for the end.
    if (Text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // The parser's check of a UTF-8 sequence reads up to three bytes after
    // its first one without looking for the end (RapidJSON 1.1.0): a text
    // that ends inside one is read on into these NUL bytes, not past them.
    std::string Buffer(Text);
    Buffer.append(3, '\0');
    rapidjson::InsituStringStream Stream(Buffer.data());
    TV4Reader Reader(Text.find("\\u") != std::string_view::npos);
    rapidjson::Reader Parser;
    // In place: names are views into the buffer, nothing is copied. Not the
    // parser's iterative mode: its stack does arithmetic on a null pointer at
    // its first push (RapidJSON 1.1.0), undefined behaviour that the fuzz
    // build stops at; parsing in place never uses that stack. The recursion
    // is as deep as the nesting, which the reader bounds at MaxJsonDepth.
    constexpr unsigned Flags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
    if (Parser.Parse<Flags>(Stream, Reader).IsError() || !Reader.IsVersion4())
        return std::nullopt;
    return Reader.TakeInfo();
}
