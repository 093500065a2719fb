/*
 * Finds the mount entry of a device in mountinfo text and reduces file system names or a boot
 * sector to "FAT", "exFAT" or "NTFS". A line is cut into views of the caller's text, its device
 * number compared, and the type and source after the "-" copied out with their escapes undone. The
 * other functions are independent lookups that give an empty string for what they do not
 * recognise. Nothing here opens a file or keeps state.
 */
#include "platform/posix/mountinfo.h"

#include <charconv>
#include <vector>

namespace Platform {

namespace {

// Fields of a mountinfo line hold blanks, tabs, line breaks and backslashes
// as three octal digits after a backslash.
std::string Unescaped(std::string_view Field)
{
    const auto IsOctal = [](char Character) { return Character >= '0' && Character <= '7'; };
    std::string Text;
    Text.reserve(Field.size());
    for (std::size_t Index = 0; Index < Field.size(); ++Index) {
        // At least four characters must be left, the backslash and three digits; a shorter or
        // non-octal sequence is copied as it stands.
        if (Field[Index] == '\\' && Field.size() - Index >= 4 && IsOctal(Field[Index + 1]) &&
            IsOctal(Field[Index + 2]) && IsOctal(Field[Index + 3])) {
            const int Value = (Field[Index + 1] - '0') * 64 + (Field[Index + 2] - '0') * 8 + (Field[Index + 3] - '0');
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank; "\777" would give 511, which fits no
            // byte, so its backslash stays.
            if (Value < 256) {
                Text += static_cast<char>(Value);
                Index += 3;
                continue;
            }
        }
        Text += Field[Index];
    }
    return Text;
}

std::vector<std::string_view> FieldsOf(std::string_view Line)
{
    std::vector<std::string_view> Fields;
    std::size_t Start = 0;
    while (Start < Line.size()) {
        const std::size_t End = Line.find(' ', Start);
        const std::size_t Stop = End == std::string_view::npos ? Line.size() : End;
        // Blanks in a row make no empty field, which would shift the positions that the caller
        // counts on.
        if (Stop > Start)
            Fields.push_back(Line.substr(Start, Stop - Start));
        Start = Stop + 1;
    }
    return Fields;
}

bool DeviceIs(std::string_view Field, unsigned Major, unsigned Minor)
{
    const std::size_t Colon = Field.find(':');
    if (Colon == std::string_view::npos)
        return false;
    unsigned FieldMajor = 0;
    unsigned FieldMinor = 0;
    const auto MajorEnd = Field.data() + Colon;
    const auto MinorEnd = Field.data() + Field.size();
    // Both numbers must fill their part to the end: "8:1" matches 8 and 1, but "8:1x" or "8:"
    // matches nothing.
    return std::from_chars(Field.data(), MajorEnd, FieldMajor).ptr == MajorEnd &&
           std::from_chars(MajorEnd + 1, MinorEnd, FieldMinor).ptr == MinorEnd && FieldMajor == Major &&
           FieldMinor == Minor;
}

bool IsOneOf(std::string_view Name, std::initializer_list<std::string_view> Names)
{
    for (const std::string_view Candidate : Names)
        if (Name == Candidate)
            return true;
    return false;
}

} // namespace

std::optional<TMountEntry> MountOfDevice(std::string_view MountInfo, unsigned Major, unsigned Minor)
{
    while (!MountInfo.empty()) {
        const std::size_t End = MountInfo.find('\n');
        const std::string_view Line = MountInfo.substr(0, End);
        MountInfo.remove_prefix(End == std::string_view::npos ? MountInfo.size() : End + 1);
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const std::vector<std::string_view> Fields = FieldsOf(Line);
        if (Fields.size() < 3 || !DeviceIs(Fields[2], Major, Minor))
            continue;
        // The optional fields vary in number, so the "-" is searched for from the first place it
        // can stand; the bound keeps the type and source after it within the line.
        for (std::size_t Index = 6; Index + 2 < Fields.size(); ++Index) {
            if (Fields[Index] == "-")
                return TMountEntry{Unescaped(Fields[Index + 1]), Unescaped(Fields[Index + 2])};
        }
    }
    return std::nullopt;
}

std::string FileSystemOfFuseSubtype(std::string_view Subtype)
{
    if (IsOneOf(Subtype, {"fusefat", "vfat", "fat", "msdos"}))
        return "FAT";
    if (IsOneOf(Subtype, {"exfat", "exfat-fuse"}))
        return "exFAT";
    if (IsOneOf(Subtype, {"ntfs", "ntfs-3g", "lowntfs-3g", "ntfs3"}))
        return "NTFS";
    return {};
}

std::string FileSystemOfProbedType(std::string_view Type)
{
    if (IsOneOf(Type, {"vfat", "msdos"}))
        return "FAT";
    if (Type == "exfat")
        return "exFAT";
    if (IsOneOf(Type, {"ntfs", "ntfs3"}))
        return "NTFS";
    return {};
}

std::string FileSystemOfBootSector(std::string_view Sector)
{
    // The size is checked first, as substr throws when it starts beyond the end.
    if (Sector.size() < 512 || Sector.substr(510, 2) != "\x55\xAA")
        return {};
    if (Sector.substr(3, 8) == "NTFS    ")
        return "NTFS";
    if (Sector.substr(3, 8) == "EXFAT   ")
        return "exFAT";
    // FAT32 keeps its type text further on than FAT12 and FAT16, whose boot sectors have fewer
    // fields before it.
    if (Sector.substr(82, 5) == "FAT32" || Sector.substr(54, 5) == "FAT12" || Sector.substr(54, 5) == "FAT16")
        return "FAT";
    return {};
}

} // namespace Platform
