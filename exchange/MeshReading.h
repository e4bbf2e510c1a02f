#pragma once

#include <cstdint>
#include <string>

#include "exchange/MeshAxes.h"
#include "exchange/TriangleFrame.h"

namespace dmg::exchange {

// What the mesh reader may take before it is stopped. A mesh library parses files from anywhere
// and has a long record of faults on malformed ones, so the reader runs in a child process of
// its own within these limits.
struct MeshReaderLimits {
    int cpuSeconds = 20;
    int wallSeconds = 30;
    std::uint64_t addressSpaceBytes = std::uint64_t{4} << 30;
};

// The file name of the mesh reader program, shipped beside the editor.
inline constexpr const char* kMeshReaderName = "dmgedit-mesh-reader";

// The mesh reader beside the running program or, for dmgtool installed elsewhere, in the
// installed editor's folder; empty when neither holds it.
std::string meshReaderProgram();

// The triangles of a mesh file in model axes, read by the reader program in a child process
// and checked here. A reader that crashes, runs out of time or memory, reports a fault of the
// file or hands back anything but well-formed triangles, and a file without triangles, throw
// dmg::Error "Cannot read mesh NAME: " and the reason; nothing else is changed.
MeshTriangles readMesh(const std::string& path, const MeshPlacement& placement,
                       const std::string& readerProgram = meshReaderProgram(),
                       const MeshReaderLimits& limits = {});

}  // namespace dmg::exchange
