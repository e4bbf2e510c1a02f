// dmgedit-mesh-reader: reads one mesh file for the editor and dmgtool, in a process of its own.
#include "exchange/MeshReaderProgram.h"

int main(int argc, char** argv) {
    return dmg::exchange::runMeshReader(argc, argv);
}
