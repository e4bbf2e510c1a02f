#pragma once

namespace dmg::exchange {

// How the mesh reader program ends. With kReaderRefused, its standard error holds the one-line
// reason; with kReaderDone, its standard output holds the framed triangles.
inline constexpr int kReaderDone = 0;
inline constexpr int kReaderRefused = 1;
inline constexpr int kReaderUsage = 2;
inline constexpr int kReaderOutOfMemory = 3;

}  // namespace dmg::exchange
