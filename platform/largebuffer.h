#pragma once

#include <cstddef>

namespace Platform {

// Memory for one large buffer that lives for one job (the texts of a sort),
// taken from the system in pages of 2 MB where it offers them: filling a
// fresh buffer faults once per page, and on a virtual machine a fault can
// cost as much as copying the page's bytes ten times over. Given back whole
// when the buffer goes. Small buffers come from the heap as usual.
class TLargeBuffer {
public:
    TLargeBuffer() = default;
    // Throws std::bad_alloc when the system has no room.
    explicit TLargeBuffer(std::size_t Bytes);
    ~TLargeBuffer();
    TLargeBuffer(TLargeBuffer&& Other) noexcept;
    TLargeBuffer& operator=(TLargeBuffer&& Other) noexcept;
    TLargeBuffer(const TLargeBuffer&) = delete;
    TLargeBuffer& operator=(const TLargeBuffer&) = delete;

    std::byte* Data() const { return Data_; }
    std::size_t Size() const { return Size_; }

private:
    void Release() noexcept;

    std::byte* Data_ = nullptr;
    std::size_t Size_ = 0;
    // What was taken from the system, when not from the heap.
    void* Mapping_ = nullptr;
    std::size_t MappingSize_ = 0;
};

} // namespace Platform
