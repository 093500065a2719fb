#pragma once

#include <cstddef>
#include <cstdint>

// The VS_VERSIONINFO layout, as the reader takes it apart and the writer
// puts it together.
namespace VersionResourceLayout {

// Each block begins with its length, the length of its value and its type.
constexpr std::size_t HeaderSize = 6;
// The type of a block whose value is binary, and of one whose value is text.
constexpr std::uint16_t BinaryType = 0;
constexpr std::uint16_t TextType = 1;
// The fixed part (VS_FIXEDFILEINFO): its size and its first field.
constexpr std::size_t FixedInfoSize = 52;
constexpr std::uint32_t FixedInfoSignature = 0xFEEF04BD;

} // namespace VersionResourceLayout
