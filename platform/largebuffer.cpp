/*
 * Owns a block of bytes that comes either from large pages or from the heap. Mapping_ records
 * which: when set, Release gives the pages back, otherwise it deletes Data_. Moves take all four
 * fields and leave the source empty.
 */
#include "platform/largebuffer.h"

#include "platform/largepages.h"

#include <utility>

namespace Platform {

namespace {

// Below this the heap serves: the system's large pages are this big.
constexpr std::size_t WorthLargePages = std::size_t(2) << 20;

} // namespace

TLargeBuffer::TLargeBuffer(std::size_t Bytes) : Size_(Bytes)
{
    // From 2 << 20 = 2,097,152 bytes up, large pages are tried first; a null answer falls back to
    // the heap, whose bytes start uninitialized.
    if (Bytes >= WorthLargePages)
        Mapping_ = TakeLargePages(Bytes, MappingSize_);
    if (Mapping_ != nullptr)
        Data_ = static_cast<std::byte*>(Mapping_);
    else if (Bytes != 0)
        Data_ = new std::byte[Bytes];
}

TLargeBuffer::~TLargeBuffer()
{
    Release();
}

TLargeBuffer::TLargeBuffer(TLargeBuffer&& Other) noexcept
    : Data_(std::exchange(Other.Data_, nullptr)), Size_(std::exchange(Other.Size_, 0)),
      Mapping_(std::exchange(Other.Mapping_, nullptr)), MappingSize_(std::exchange(Other.MappingSize_, 0))
{
}

TLargeBuffer& TLargeBuffer::operator=(TLargeBuffer&& Other) noexcept
{
    // Without this test a self-move would free the block it should keep.
    if (this != &Other) {
        Release();
        Data_ = std::exchange(Other.Data_, nullptr);
        Size_ = std::exchange(Other.Size_, 0);
        Mapping_ = std::exchange(Other.Mapping_, nullptr);
        MappingSize_ = std::exchange(Other.MappingSize_, 0);
    }
    return *this;
}

void TLargeBuffer::Release() noexcept
{
    if (Mapping_ != nullptr)
        GiveBackPages(Mapping_, MappingSize_);
    else
        delete[] Data_;
    Data_ = nullptr;
    Size_ = 0;
    Mapping_ = nullptr;
    MappingSize_ = 0;
}

} // namespace Platform
