// The game's own 8x14 bitmap font, read once from its file and drawn straight into display
// memory by byte column.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace resources {

// The font file as read, a heap block kept to the end of the run (never given back).
extern uint8_t* FontData;
extern uint16_t FontSize;  // bytes in FontData
// Rows of a glyph (the height of a character cell) and the distance between text-window lines;
// the start-up sets both to 14.
extern int16_t GlyphHeight;
extern int16_t LineHeight;

// Back to the state before start-up. The block itself goes with the heap (platform::HeapReset).
void ResetFont();

// Reads the whole file into FontData. A file that cannot be opened as one (missing, a directory,
// a FIFO) leaves graphics mode, prints "Файл не найден" and ends the program with code 1.
void LoadFont(const std::string& file_name);

// Draws text (cp866) with its first cell at byte column `column` (1..80) and its top row at
// pixel row y of page 0, every glyph row written through the map mask. A glyph beyond the loaded
// data is drawn blank; a cell off the page is dropped.
void DrawFontText(int16_t column, int16_t y, std::string_view text);

}  // namespace resources
