#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dmg::exchange {

// The binary glTF container: a 12-byte header ("glTF", version 2, total length), a JSON chunk
// and an optional BIN chunk, each chunk 4-byte aligned.
bool hasGlbMagic(std::string_view bytes);

// The container around a JSON text and binary data: the JSON padded with blanks and the data
// with zeros to a multiple of four. No BIN chunk when bin is empty.
std::string glbFile(std::string_view json, std::string_view bin);

struct GlbChunks {
    std::string_view json;
    std::optional<std::string_view> bin;
};

// The chunks of a container, views into bytes. Throws dmg::Error naming what does not fit: a
// header or chunk length beyond the bytes, a version other than 2, a first chunk that is not
// JSON. Chunks of unknown types after the first two are skipped, as the format allows.
GlbChunks readGlbChunks(std::string_view bytes);

}  // namespace dmg::exchange
