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

namespace makedata {

// makedata subcommands on raw implode streams (no file header):
//   implode [--ascii|--binary] [--dict 1024|2048|4096] IN OUT   (defaults: binary, 4096)
//   explode IN OUT
// argv[0] is the subcommand's name. Return the process exit code.
int ImplodeCommand(int argc, char** argv);
int ExplodeCommand(int argc, char** argv);

}  // namespace makedata
