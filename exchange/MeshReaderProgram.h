#pragma once

namespace dmg::exchange {

// The mesh reader program: "[--up y|z] [--scale S] [--] FILE". Reads FILE with the mesh library,
// triangulated and with every node's transform applied, and writes its triangles in model axes
// to standard output as a triangle frame; returns the program's exit status (MeshReaderStatus.h).
// It runs in a child process within limits its parent sets, and its only output is the frame
// or one line on standard error.
int runMeshReader(int argc, char** argv);

// From now on an allocation beyond the address space the parent allowed ends the program at once
// with kReaderOutOfMemory, wherever in the library it happens. runMeshReader starts with it.
void stopOnExhaustedMemory();

}  // namespace dmg::exchange
