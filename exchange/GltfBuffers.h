#pragma once

// The buffers of a glTF document: the binary file's BIN chunk, data: URIs in base64, and files
// named by a relative URI inside the document's own folder. Internal to exchange/.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "GltfJson.h"

namespace dmg::exchange::gltf {

class GltfBuffers {
  public:
    // bin is the BIN chunk of a binary file; folder the one the document lies in. All files
    // read together hold at most budget bytes, so that a document naming one large file many
    // times cannot make the import read without end.
    GltfBuffers(const Json& document, std::optional<std::string_view> bin, std::string folder,
                std::size_t budget);

    // The byteLength bytes of buffer index, loaded at the first call; where names the place the
    // index came from. Throws dmg::Error when the buffer cannot be had or holds fewer bytes.
    std::string_view bytes(std::uint64_t index, const std::string& where);

  private:
    std::string load(const Json& buffer, const std::string& name);
    std::string readFile(const std::string& uri, const std::string& name);

    const Json& document_;
    std::optional<std::string_view> bin_;
    std::string folder_;
    std::size_t budget_;
    std::map<std::uint64_t, std::string> loaded_;
};

// The relative file name a URI stands for, percent-decoded; throws dmg::Error for a URI with a
// scheme ("file:", "http:"), an absolute path, a ".." step or a NUL, none of which may lead a
// document to a file outside its folder.
std::string relativeFileName(std::string_view uri);

}  // namespace dmg::exchange::gltf
