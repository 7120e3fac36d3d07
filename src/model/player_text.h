// A pupil's free text (the player's name) and the text of cards made safe for every place it
// goes: the card's CSV, a file name, a terminal, a spreadsheet. Everything here is UTF-8.
#pragma once
#include <cstddef>
#include <string>

namespace model {

// A name longer than this is cut: room for surname, given name, patronymic, form and school
// ("Иванов Пётр Сергеевич, 7Б, школа № 12" is 37), while a card stays a few kilobytes and a
// class table's column stays a column.
constexpr size_t kMaxPlayerNameChars = 200;
// The name's part of a card's file name: enough for surname, given name and form.
constexpr size_t kMaxFileNameChars = 40;

// The name as a card keeps it: bytes that are no UTF-8 become U+FFFD; line ends, tabs and other
// controls become spaces; invisible format characters are dropped (marks that reorder text,
// U+202A-E, U+2066-9, U+200E/F, U+061C; zero-width spaces and joiners, U+FEFF, soft hyphens and
// the rest of Unicode's Cf), but for the zero-width joiner inside a word; runs of spaces become one
// and none lead or trail; at most kMaxPlayerNameChars characters.
std::string CleanPlayerName(const std::string& raw);

// The name's part of a card's file name: letters (Latin, Greek, Cyrillic) and digits of the
// cleaned name, every other run of characters one '_', none leading or trailing, at most
// kMaxFileNameChars characters. "" when nothing is left: the card then has no name part.
std::string FileNamePart(const std::string& name);

// The text of a card's name cell as the pupil typed it: the apostrophes CsvText put before
// formulas taken off, then cleaned as any name.
std::string NameOfCell(const std::string& cell);

// Text for a terminal: control characters (C0, DEL, C1), bidirectional overrides and bytes that
// are no UTF-8 shown as \xNN or \u{NNNN}, so that no name can move the cursor or clear a screen.
std::string Printable(const std::string& text);
// Characters (code points) of UTF-8 text; a byte that starts no valid sequence counts as one.
size_t CharCount(const std::string& utf8);

// & < > " ' as entities: any text put into a page's markup or attributes.
std::string HtmlEscaped(const std::string& text);

}  // namespace model
