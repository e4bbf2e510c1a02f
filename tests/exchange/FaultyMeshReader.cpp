// The mesh reader with faults on demand, for the tests of the child process: a mesh file whose
// first line is one of the markers below makes it fail that way; any other file is read as the
// shipped reader reads it.

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/MeshReaderProgram.h"

namespace {

std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

[[noreturn]] void crash() {
    ::raise(SIGSEGV);
    ::_exit(99);
}

[[noreturn]] void spin() {
    volatile std::uint64_t turns = 0;
    for (;;) {
        turns = turns + 1;
    }
}

[[noreturn]] void sleepForever() {
    for (;;) {
        ::pause();
    }
}

// Touches every page it takes, so that the memory is really asked for.
[[noreturn]] void exhaustMemory() {
    std::vector<char*> blocks;
    for (int i = 0; i < 64; ++i) {
        char* block = new char[std::size_t{16} << 20];
        std::memset(block, 1, std::size_t{16} << 20);
        blocks.push_back(block);
    }
    ::_exit(98);  // more than the tests' limit allows: never reached under it
}

void writeAll(const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t wrote = ::write(1, at, size);
        if (wrote <= 0) {
            ::_exit(97);
        }
        at += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

// A header that promises one triangle, then more bytes than it holds.
[[noreturn]] void writeWithoutEnd() {
    const std::uint8_t header[16] = {'D', 'M', 'G', 'T', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    writeAll(header, sizeof header);
    const std::vector<std::uint8_t> zeros(1 << 16, 0);
    for (;;) {
        writeAll(zeros.data(), zeros.size());
    }
}

[[noreturn]] void writeGarbage() {
    writeAll("not triangles at all", 20);
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    dmg::exchange::stopOnExhaustedMemory();
    const std::string marker = argc > 1 ? firstLine(argv[argc - 1]) : "";
    if (marker == "#crash") {
        crash();
    } else if (marker == "#spin") {
        spin();
    } else if (marker == "#sleep") {
        sleepForever();
    } else if (marker == "#memory") {
        exhaustMemory();
    } else if (marker == "#endless") {
        writeWithoutEnd();
    } else if (marker == "#garbage") {
        writeGarbage();
    }
    return dmg::exchange::runMeshReader(argc, argv);
}
