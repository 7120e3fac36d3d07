// The class page: one self-contained, printable HTML page with the class table and a chart of
// every pupil's capital against the mean fall of the two zones' populations.
#pragma once
#include <string>
#include <vector>

#include "class_table.h"

namespace classtable {

// & < > " ' as entities: any text put into the page's markup or attributes.
std::string HtmlEscaped(const std::string& text);

// The page for `cards`, already in the table's order; `notes` are shown above the table as
// warnings (Russian, plain text).
std::string ClassPageHtml(const std::vector<Card>& cards, const std::vector<std::string>& notes);

}  // namespace classtable
