/*
 * Parses version resource bytes into a store by walking a tree of nested, length-prefixed blocks.
 * The root is decoded first and must carry the expected key; its fixed part is read next, then its
 * children are dispatched by key to the string and translation readers. Each block's end is cut to
 * its parent's, and the readers check their offsets against that end before touching the bytes.
 * Damage further down therefore shortens the result instead of failing the whole read.
 */
#include "util/versionresourcereader.h"

#include "util/asciicase.h"
#include "util/versionresourcelayout.h"

#include <cstddef>
#include <string_view>

namespace {

using VersionResourceLayout::FixedInfoSignature;
using VersionResourceLayout::FixedInfoSize;
using VersionResourceLayout::HeaderSize;
using VersionResourceLayout::TextType;

// One block: its header, its key and where its value and children lie.
// Offsets count from the start of the resource, whose alignment the
// padding refers to.
struct TBlock {
    // Kept as the header states it, not cut to the block, so it must be checked against End before
    // bytes are read by it.
    std::uint16_t ValueLength = 0;
    std::uint16_t Type = 0;
    std::u16string Key;
    // Can lie past End, since padding is added after the key even when the block stops there.
    // Compare the two before subtracting.
    std::size_t ValueStart = 0;
    // One past the block's last byte, never beyond the parent's End.
    std::size_t End = 0;
};

class TVersionResourceReader {
public:
    explicit TVersionResourceReader(std::span<const std::uint8_t> Bytes) : Bytes_(Bytes) {}

    std::optional<TVersionStore> Read() const;

private:
    std::uint16_t Word(std::size_t At) const;
    std::uint32_t Dword(std::size_t At) const;
    std::optional<TBlock> BlockAt(std::size_t At, std::size_t ParentEnd) const;
    std::u16string TextAt(std::size_t At, std::size_t End, std::size_t* After) const;
    std::size_t ChildrenStart(const TBlock& Block) const;
    template <typename TVisit>
    void ForEachChild(const TBlock& Parent, TVisit Visit) const;

    std::optional<TVersionFixedInfo> FixedInfo(const TBlock& Root) const;
    void ReadStringFileInfo(const TBlock& Block, TVersionStore& Store) const;
    TVersionStringTable StringTable(const TBlock& Block) const;
    void ReadVarFileInfo(const TBlock& Block, TVersionStore& Store) const;

    // A view only: the caller's bytes must outlive the reader.
    std::span<const std::uint8_t> Bytes_;
};

std::size_t AlignedTo32Bits(std::size_t Offset)
{
    // Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
    return (Offset + 3) & ~std::size_t{3};
}


// Does no range check; the caller makes sure that both bytes exist. The low byte comes first, so
// 34 12 reads as 0x1234.
std::uint16_t TVersionResourceReader::Word(std::size_t At) const
{
    return static_cast<std::uint16_t>(Bytes_[At] | (Bytes_[At + 1] << 8));
}

std::uint32_t TVersionResourceReader::Dword(std::size_t At) const
{
    return Word(At) | (static_cast<std::uint32_t>(Word(At + 2)) << 16);
}

// UTF-16 units from At up to a zero unit or End; After is set past the zero.
std::u16string TVersionResourceReader::TextAt(std::size_t At, std::size_t End, std::size_t* After) const
{
    std::u16string Text;
    // An odd last byte is left unread. When At already lies past End, the text is empty and After
    // equals At.
    while (At + 2 <= End) {
        const char16_t Unit = static_cast<char16_t>(Word(At));
        At += 2;
        if (Unit == 0)
            break;
        Text += Unit;
    }
    if (After)
        *After = At;
    return Text;
}

std::optional<TBlock> TVersionResourceReader::BlockAt(std::size_t At, std::size_t ParentEnd) const
{
    // The first test keeps the unsigned subtraction from wrapping: a sibling's padding or a large
    // value length can put At beyond the parent's end.
    if (At > ParentEnd || ParentEnd - At < HeaderSize)
        return std::nullopt;
    const std::size_t Length = Word(At);
    // Also catches a length of zero, which would otherwise leave a walk over siblings standing
    // still.
    if (Length < HeaderSize)
        return std::nullopt;
    TBlock Block;
    Block.End = (Length > ParentEnd - At) ? ParentEnd : At + Length;
    Block.ValueLength = Word(At + 2);
    Block.Type = Word(At + 4);
    std::size_t AfterKey = 0;
    Block.Key = TextAt(At + HeaderSize, Block.End, &AfterKey);
    // The root's key takes 15 units and a zero, 32 bytes, so it ends at 6 + 32 = 38 and the value
    // starts at 40.
    Block.ValueStart = AlignedTo32Bits(AfterKey);
    return Block;
}

// A text value's length counts UTF-16 units, a binary one bytes.
std::size_t TVersionResourceReader::ChildrenStart(const TBlock& Block) const
{
    const std::size_t ValueBytes = Block.Type == TextType ? Block.ValueLength * std::size_t{2}
                                                          : Block.ValueLength;
    // With a 52-byte fixed part at 40, the root's children start at 92. An overstated value length
    // can lead past the block's end; BlockAt then finds no child.
    return AlignedTo32Bits(Block.ValueStart + ValueBytes);
}

// Every child block advances by at least a header, so the walk always ends.
template <typename TVisit>
void TVersionResourceReader::ForEachChild(const TBlock& Parent, TVisit Visit) const
{
    std::size_t At = ChildrenStart(Parent);
    while (const std::optional<TBlock> Child = BlockAt(At, Parent.End)) {
        Visit(*Child);
        // A block's length leaves out the padding behind it: after a child that ends at 94, the
        // next starts at 96.
        At = AlignedTo32Bits(Child->End);
    }
}

std::optional<TVersionFixedInfo> TVersionResourceReader::FixedInfo(const TBlock& Root) const
{
    const std::size_t At = Root.ValueStart;
    // A longer value is accepted and its surplus ignored. The order matters: At is compared with
    // End before the subtraction.
    if (Root.ValueLength < FixedInfoSize || At > Root.End || Root.End - At < FixedInfoSize)
        return std::nullopt;
    if (Dword(At) != FixedInfoSignature)
        return std::nullopt;
    TVersionFixedInfo Fixed;
    // The signature fills the first four bytes, so the fields start at 4 and the last one ends at
    // 48 + 4 = 52, exactly the size checked above.
    Fixed.StrucVersion = Dword(At + 4);
    Fixed.FileVersionMS = Dword(At + 8);
    Fixed.FileVersionLS = Dword(At + 12);
    Fixed.ProductVersionMS = Dword(At + 16);
    Fixed.ProductVersionLS = Dword(At + 20);
    Fixed.FileFlagsMask = Dword(At + 24);
    Fixed.FileFlags = Dword(At + 28);
    Fixed.FileOS = Dword(At + 32);
    Fixed.FileType = Dword(At + 36);
    Fixed.FileSubtype = Dword(At + 40);
    Fixed.FileDateMS = Dword(At + 44);
    Fixed.FileDateLS = Dword(At + 48);
    return Fixed;
}

// Tools disagree on whether a string's value length counts units or bytes,
// so the value is taken up to its zero or the end of its block.
TVersionStringTable TVersionResourceReader::StringTable(const TBlock& Block) const
{
    TVersionStringTable Table;
    Table.Name = Block.Key;
    ForEachChild(Block, [&](const TBlock& String) {
        // A value that starts past the end of its block comes out as an empty string, and its key
        // is still kept.
        Table.Strings.push_back({String.Key, TextAt(String.ValueStart, String.End, nullptr)});
    });
    return Table;
}

void TVersionResourceReader::ReadStringFileInfo(const TBlock& Block, TVersionStore& Store) const
{
    // Tables are appended, so a second block of this kind adds to the first one's tables.
    ForEachChild(Block, [&](const TBlock& Table) { Store.StringTables.push_back(StringTable(Table)); });
}

void TVersionResourceReader::ReadVarFileInfo(const TBlock& Block, TVersionStore& Store) const
{
    ForEachChild(Block, [&](const TBlock& Var) {
        // The return leaves only this child; the walk goes on with the next one.
        if (!SameIgnoringAsciiCase<char16_t>(Var.Key, u"Translation") || Var.ValueStart > Var.End)
            return;
        const std::size_t Available = Var.End - Var.ValueStart;
        // The length counts bytes here whatever the block's type says, and is cut to what the
        // block holds.
        const std::size_t ValueBytes = Var.ValueLength < Available ? Var.ValueLength : Available;
        // Only whole entries are taken: 10 value bytes give two translations and leave the last
        // two bytes unread.
        for (std::size_t At = Var.ValueStart; At + 4 <= Var.ValueStart + ValueBytes; At += 4)
            Store.Translations.push_back(Dword(At));
    });
}

std::optional<TVersionStore> TVersionResourceReader::Read() const
{
    const std::optional<TBlock> Root = BlockAt(0, Bytes_.size());
    if (!Root || !SameIgnoringAsciiCase<char16_t>(Root->Key, u"VS_VERSION_INFO"))
        return std::nullopt;
    TVersionStore Store;
    // A missing or rejected fixed part doesn't end the read. The children are still found, as
    // their start depends on the root's stated value length alone.
    Store.Fixed = FixedInfo(*Root);
    ForEachChild(*Root, [&](const TBlock& Child) {
        if (SameIgnoringAsciiCase<char16_t>(Child.Key, u"StringFileInfo"))
            ReadStringFileInfo(Child, Store);
        else if (SameIgnoringAsciiCase<char16_t>(Child.Key, u"VarFileInfo"))
            ReadVarFileInfo(Child, Store);
    });
    return Store;
}

} // namespace

std::optional<TVersionStore> ReadVersionResource(std::span<const std::uint8_t> Bytes)
{
    return TVersionResourceReader(Bytes).Read();
}
