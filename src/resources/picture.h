// Full-screen picture files: a 2048-byte header, then run-length packets that fill the four
// colour planes of a display page column by column.
#pragma once
#include <cstdint>
#include <string>

namespace resources {

constexpr uint32_t kPictureHeaderBytes = 2048;
constexpr int kPictureRows = 350;
constexpr int kPictureByteColumns = 80;
constexpr uint32_t kPicturePlaneBytes = 28000;
constexpr uint32_t kPictureBytes = 4 * kPicturePlaneBytes;
// The data is held in one block, so it must stay below this size.
constexpr uint32_t kPictureDataLimit = 65536;

// Decodes the named picture into display page 0 (page == 0) or page 1 (any other page), then
// resyncs the graphics state. Error: 0 success, 1 cannot open, 2 the data cannot be read in
// full, 7 not enough memory for the data. On an error the pages are left as they were.
void LoadPicture(const std::string& file_name, int16_t page, uint8_t& error);

// Writes the decoded stream into the page's planes, plane 0 first, each column by column. Stops
// after the 112000th byte or at the end of the data; a stream cut short leaves the rest of the
// page as it was. Never reads outside data[0 .. length).
void DecodePicture(int16_t page, const uint8_t* data, uint32_t length);

// Brings the adapter back to the graphics library's normal state (all planes written) after
// direct display-memory work, by reading and rewriting the pixel at (0, 0).
void ResyncGraphState();

}  // namespace resources
