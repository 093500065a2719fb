/*
 * Builds zip archives field by field, so that headers can disagree with the data they describe.
 * RawZip appends local headers and payloads first, noting their offsets, then the directory
 * entries and last the end records. The Put functions only append, so an offset is simply the
 * string's length at that moment. The member helpers set the fields that would otherwise be
 * derived from the payload, and the deflate helpers make raw streams to use as payloads.
 */
#include "tests/archive/rawzip.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t DosTime = 0;
constexpr std::uint16_t DosDate = (40 << 9) | (1 << 5) | 1; // 2020-01-01

// Appends the low 16 bits, lowest byte first, as zip requires: 0x1234 becomes 34 12. Higher bits
// are dropped.
void Put16(std::string& Out, std::uint64_t Value)
{
    for (int Byte = 0; Byte < 2; ++Byte)
        Out += static_cast<char>((Value >> (8 * Byte)) & 0xFF);
}

void Put32(std::string& Out, std::uint64_t Value)
{
    for (int Byte = 0; Byte < 4; ++Byte)
        Out += static_cast<char>((Value >> (8 * Byte)) & 0xFF);
}

void Put64(std::string& Out, std::uint64_t Value)
{
    for (int Byte = 0; Byte < 8; ++Byte)
        Out += static_cast<char>((Value >> (8 * Byte)) & 0xFF);
}

} // namespace

std::uint32_t Crc32(const std::string& Data)
{
    // With a null buffer zlib returns the checksum's starting value, which is also the result for
    // empty data.
    uLong Crc = crc32(0L, Z_NULL, 0);
    std::size_t Done = 0;
    while (Done < Data.size()) {
        // zlib takes the length as a uInt, so longer data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls, each continuing from the last checksum.
        const auto Chunk = static_cast<uInt>(std::min<std::size_t>(Data.size() - Done, 1u << 30));
        Crc = crc32(Crc, reinterpret_cast<const Bytef*>(Data.data() + Done), Chunk);
        Done += Chunk;
    }
    return static_cast<std::uint32_t>(Crc);
}

namespace {

// The values that a member's headers declare, kept from the first pass of RawZip because the
// directory entry must repeat them after all payloads are written.
struct TResolved {
    std::uint64_t Size;
    std::uint64_t CompressedSize;
    std::uint32_t Crc;
    std::uint64_t LocalOffset = 0;
};

// Declared size and checksum win over the payload's own. The compressed size is always the
// payload's true length, so a reader can still find where the data ends.
TResolved Resolve(const TRawMember& Member)
{
    return {Member.Size.value_or(Member.Payload.size()), Member.Payload.size(),
            Member.Crc.value_or(Crc32(Member.Payload))};
}

std::uint16_t VersionNeeded(const TRawMember& Member)
{
    return Member.Zip64 ? 45 : 20;
}

void PutLocal(std::string& Out, const TRawMember& Member, const TResolved& Values)
{
    Put32(Out, LocalSignature);
    Put16(Out, VersionNeeded(Member));
    Put16(Out, 0);
    Put16(Out, Member.Method);
    Put16(Out, DosTime);
    Put16(Out, DosDate);
    Put32(Out, Values.Crc);
    // In a zip64 member all ones in a 32-bit field send the reader to the extra field below.
    Put32(Out, Member.Zip64 ? 0xFFFFFFFFu : Values.CompressedSize);
    Put32(Out, Member.Zip64 ? 0xFFFFFFFFu : Values.Size);
    Put16(Out, Member.Name.size());
    // 20 bytes: 2 for the id, 2 for the length and 16 for two 64-bit sizes. The directory entry
    // needs 28, as it adds the offset.
    Put16(Out, Member.Zip64 ? 20 : 0);
    Out += Member.Name;
    if (Member.Zip64) {
        Put16(Out, 0x0001);
        Put16(Out, 16);
        // The extra field puts the uncompressed size first, the reverse of the header's order.
        Put64(Out, Values.Size);
        Put64(Out, Values.CompressedSize);
    }
    Out += Member.Payload;
}

void PutCentral(std::string& Out, const TRawMember& Member, const std::string& Name, const TResolved& Values)
{
    Put32(Out, CentralSignature);
    // The high byte names the host system, which decides how the external attributes are read.
    Put16(Out, (Member.MadeBy << 8) | VersionNeeded(Member));
    Put16(Out, VersionNeeded(Member));
    Put16(Out, 0);
    Put16(Out, Member.Method);
    Put16(Out, DosTime);
    Put16(Out, DosDate);
    Put32(Out, Values.Crc);
    Put32(Out, Member.Zip64 ? 0xFFFFFFFFu : Values.CompressedSize);
    Put32(Out, Member.Zip64 ? 0xFFFFFFFFu : Values.Size);
    Put16(Out, Name.size());
    Put16(Out, Member.Zip64 ? 28 : 0);
    Put16(Out, 0); // comment
    Put16(Out, 0); // disk
    Put16(Out, 0); // internal attributes
    Put32(Out, Member.ExternalAttributes);
    Put32(Out, Member.Zip64 ? 0xFFFFFFFFu : Values.LocalOffset);
    Out += Name;
    if (Member.Zip64) {
        Put16(Out, 0x0001);
        Put16(Out, 24);
        Put64(Out, Values.Size);
        Put64(Out, Values.CompressedSize);
        Put64(Out, Values.LocalOffset);
    }
}

void PutEnd(std::string& Out, std::uint64_t Count, std::uint64_t DirectoryOffset, bool Zip64)
{
    // Holds only when called straight after the last directory entry, with nothing else appended
    // in between.
    const std::uint64_t DirectorySize = Out.size() - DirectoryOffset;
    if (Zip64) {
        const std::uint64_t RecordOffset = Out.size();
        Put32(Out, Zip64EndSignature);
        // The record's length without its first 12 bytes, the signature and this field: 56 - 12 =
        // 44.
        Put64(Out, 44);
        Put16(Out, 45);
        Put16(Out, 45);
        Put32(Out, 0);
        Put32(Out, 0);
        Put64(Out, Count);
        Put64(Out, Count);
        Put64(Out, DirectorySize);
        Put64(Out, DirectoryOffset);
        Put32(Out, Zip64LocatorSignature);
        Put32(Out, 0);
        // The locator leads a reader from the classic end record, which comes last, back to the
        // zip64 one.
        Put64(Out, RecordOffset);
        Put32(Out, 1);
    }
    Put32(Out, EndSignature);
    Put16(Out, 0);
    Put16(Out, 0);
    Put16(Out, Zip64 ? 0xFFFF : Count);
    Put16(Out, Zip64 ? 0xFFFF : Count);
    Put32(Out, Zip64 ? 0xFFFFFFFFu : DirectorySize);
    Put32(Out, Zip64 ? 0xFFFFFFFFu : DirectoryOffset);
    Put16(Out, 0);
}

std::string DeflateChunk(const std::string& Data, int Flush)
{
    z_stream Stream{};
    // Negative window bits give raw deflate without a zlib header, which is the form zip stores.
    if (deflateInit2(&Stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflate() is called just once, so the whole output must fit; the extra 16 bytes leave room
    // for the flush marker.
    std::string Out(deflateBound(&Stream, Data.size()) + 16, '\0');
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
    Stream.avail_in = static_cast<uInt>(Data.size());
    Stream.next_out = reinterpret_cast<Bytef*>(Out.data());
    Stream.avail_out = static_cast<uInt>(Out.size());
    const int Result = deflate(&Stream, Flush);
    Out.resize(Stream.total_out);
    deflateEnd(&Stream);
    // Checked after deflateEnd, so the stream's memory is released on failure too. Only Z_FINISH
    // ends a stream; a sync flush reports Z_OK.
    if (Result != (Flush == Z_FINISH ? Z_STREAM_END : Z_OK))
        throw std::runtime_error("deflate failed");
    return Out;
}

} // namespace

std::string RawZip(const std::vector<TRawMember>& Members)
{
    std::string Out;
    std::vector<TResolved> Values;
    bool Zip64 = Members.size() > 0xFFFF;
    for (const TRawMember& Member : Members) {
        Zip64 = Zip64 || Member.Zip64;
        if (Member.SharesLocalOf) {
            // Copies the offset along with the sizes, so both entries point at one local header.
            // at() throws unless the index is that of an earlier member.
            Values.push_back(Values.at(*Member.SharesLocalOf));
            continue;
        }
        Values.push_back(Resolve(Member));
        Values.back().LocalOffset = Out.size();
        PutLocal(Out, Member, Values.back());
    }
    const std::uint64_t DirectoryOffset = Out.size();
    for (std::size_t Index = 0; Index < Members.size(); ++Index) {
        const TRawMember& Member = Members[Index];
        // A sharing entry contributes only its name; method, attributes and zip64 layout come from
        // the member it points to.
        const TRawMember& Data = Member.SharesLocalOf ? Members[*Member.SharesLocalOf] : Member;
        PutCentral(Out, Data, Member.Name, Values[Index]);
    }
    PutEnd(Out, Members.size(), DirectoryOffset, Zip64);
    return Out;
}

std::string Deflated(const std::string& Data)
{
    return DeflateChunk(Data, Z_FINISH);
}

TRawMember StoredMember(std::string Name, std::string Data)
{
    TRawMember Member;
    Member.Name = std::move(Name);
    Member.Payload = std::move(Data);
    return Member;
}

TRawMember DeflatedMember(std::string Name, const std::string& Data)
{
    TRawMember Member;
    Member.Name = std::move(Name);
    Member.Payload = Deflated(Data);
    Member.Method = 8;
    // Size and checksum must describe the data before compression; left unset, Resolve would take
    // them from the compressed payload.
    Member.Size = Data.size();
    Member.Crc = Crc32(Data);
    return Member;
}

std::string ZeroBomb(unsigned Gigabytes)
{
    // Blocks ended by a sync flush are not final and end on a byte, so copies
    // of one follow each other; every match reaches back into zeros.
    const std::string Chunk = DeflateChunk(std::string(1u << 20, '\0'), Z_SYNC_FLUSH);
    std::string Bomb;
    Bomb.reserve(Chunk.size() * 1024 * Gigabytes + 8);
    // Each copy inflates to 1 MiB, so 4 gigabytes take 4096 copies, of which only the first was
    // actually compressed.
    for (unsigned Copy = 0; Copy < 1024 * Gigabytes; ++Copy)
        Bomb += Chunk;
    // The copied blocks are all non-final; this empty final block ends the stream.
    return Bomb + DeflateChunk({}, Z_FINISH);
}

std::size_t CentralDirectoryOffset(const std::string& Zip)
{
    // Searches from the back, since the end record comes last. The directory offset is its four
    // bytes at 16, read from the highest down: 10 01 00 00 gives 0x110.
    const std::size_t End = Zip.rfind("PK\x05\x06");
    if (End == std::string::npos || End + 20 > Zip.size())
        throw std::runtime_error("no end of central directory");
    std::uint32_t Offset = 0;
    for (int Byte = 3; Byte >= 0; --Byte)
        Offset = (Offset << 8) | static_cast<unsigned char>(Zip[End + 16 + Byte]);
    return Offset;
}
