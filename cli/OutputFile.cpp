/*
 * Reads the string's bytes as uint8_t, so text and binary output alike are saved unchanged through
 * the damage file's saveFile.
 */
#include "OutputFile.h"

#include <cstdint>
#include <span>

#include "DamageFiles.h"
#include "data/PosixFileSystem.h"
#include "data/Save.h"

namespace dmg::cli {

void writeOutputFile(const std::string& path, std::string_view bytes, const LockWait& wait) {
    namingFile(path, [&] {
        saveFile(posixFileSystem(), path,
                 std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                 wait);
    });
}

}  // namespace dmg::cli
