// Encoder of the game's picture files: a header of our own, then run-length packets of the four
// colour planes of a display page, each plane column by column.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace makedata {

// The first bytes of every picture file this tool writes (the game ignores the header).
constexpr std::string_view kPictureSignature = "FISHERY PICTURE 1";

// The 112000 bytes of display page `page` in file order: plane 0 to 3, each byte column 0 to 79
// from row 0 to row 349.
std::vector<uint8_t> PagePictureStream(int page);

// Packets for a stream: repeats (control 128 + k, then the byte) where a run of three or more
// pays, literal runs (control k, then k bytes, k below 128) between them. Runs of 65536 and
// the long final run of a whole picture use the repeat count 0 (65536).
std::string EncodePicturePackets(const uint8_t* stream, size_t length);

// 2048 bytes: the signature, a line end, the description, a line end, Ctrl-Z, zero padding.
std::string PictureHeader(std::string_view description);

// A complete picture file of display page `page`.
std::string PagePictureFile(int page, std::string_view description);

}  // namespace makedata
