// Encoder of the implode format (the counterpart of resources::Explode).
#pragma once
#include <string>
#include <string_view>

#include "resources/implode_tables.h"

namespace makedata {

// Compresses data into one implode stream (2-byte header, coded symbols, end-of-stream code).
// dict_size is 1024, 2048 or 4096; returns false, leaving out empty, for any other size.
// The parse is the cheapest one in bits among the matches a hash-chain search finds, which the
// format's fixed codes make exact to compute.
bool Implode(std::string_view data, resources::implode::LiteralMode mode, int dict_size,
             std::string& out);

}  // namespace makedata
