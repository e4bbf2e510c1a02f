/*
 * Runs as the child mesh reader. It parses its command line and makes a failed allocation end the
 * process with a status of its own. It then moves standard output aside, imports the file with
 * Assimp and sends the triangles in model axes as a triangle frame. Each failure ends with one
 * line on standard error and a status from MeshReaderStatus.h: usage faults before anything is
 * opened, any other exception after.
 */
#include "exchange/MeshReaderProgram.h"

#include <fcntl.h>
#include <unistd.h>

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "exchange/MeshAxes.h"
#include "exchange/MeshReaderStatus.h"
#include "exchange/TriangleFrame.h"

namespace dmg::exchange {

namespace {

// up stays empty unless --up was given; the file's extension then decides.
struct ReaderArguments {
    std::string path;
    std::optional<UpAxis> up;
    float scale = 1.0f;
};

// A type of its own, so that a bad command line ends with kReaderUsage and not kReaderRefused.
class UsageFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The parent writes these itself, so only its own forms are taken: y or z, and a factor as the
// shortest decimal of a single.
UpAxis upAxisOf(std::string_view text) {
    if (text != "y" && text != "z") {
        throw UsageFault("--up must be y or z, not " + std::string(text));
    }
    return text == "y" ? UpAxis::Y : UpAxis::Z;
}

float scaleOf(std::string_view text) {
    float scale = 0;
    // The whole text must be one number: "1.5x" stops early and is refused, as are "0", "-2",
    // "nan" and "inf".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(scale) ||
        scale <= 0) {
        throw UsageFault("--scale must be a number above 0, not " + std::string(text));
    }
    return scale;
}

ReaderArguments parseArguments(int argc, char** argv) {
    ReaderArguments arguments;
    bool optionsEnd = false;
    std::vector<std::string> positionals;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" every argument is a file name, even one starting with "-", and a second "--"
        // too.
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument == "--up" || argument == "--scale")) {
            if (i + 1 == argc) {
                throw UsageFault(std::string(argument) + " needs a value");
            }
            // The value is taken as it stands, even if it starts with "-"; a repeated option keeps
            // its last value.
            const std::string_view value = argv[++i];
            if (argument == "--up") {
                arguments.up = upAxisOf(value);
            } else {
                arguments.scale = scaleOf(value);
            }
        } else if (!optionsEnd && argument.starts_with("-")) {
            throw UsageFault("unknown option " + std::string(argument));
        } else {
            positionals.emplace_back(argument);
        }
    }
    if (positionals.size() != 1) {
        throw UsageFault("give one mesh FILE");
    }
    arguments.path = positionals.front();
    return arguments;
}

// Runs when operator new finds no memory; _exit ends at once, without destructors or further
// allocation, and the status tells the parent memory ran out.
[[noreturn]] void outOfMemory() {
    ::_exit(kReaderOutOfMemory);
}

// The frame goes out through a descriptor of its own; whatever the library prints to standard
// output goes nowhere, so that it cannot mix with the frame.
int takeStandardOutput() {
    // The copy gets the lowest free number from 3 up, so it never lands on 0, 1 or 2, and carries
    // close-on-exec.
    const int frame = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    if (frame < 0 || nowhere < 0 || ::dup2(nowhere, 1) < 0) {
        throw Error(std::string("no standard output: ") + std::strerror(errno));
    }
    ::close(nowhere);
    return frame;
}

bool holdsTriangles(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        // mPrimitiveTypes is a bit set; one mesh with any triangle is enough.
        if ((scene.mMeshes[m]->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) != 0) {
            return true;
        }
    }
    return false;
}

// Triangulated, then with every node's transform applied to its meshes. The second step comes
// apart so that a scene without triangles is told as such, not as the step's own complaint
// about a scene without meshes.
const aiScene* importScene(Assimp::Importer& importer, const std::string& path) {
    // Skeletons without a mesh would otherwise be drawn as bones.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    // The scene belongs to importer and stays valid only while it lives.
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (scene == nullptr) {
        throw Error(importer.GetErrorString());
    }
    if (!holdsTriangles(*scene)) {
        throw Error("the file holds no triangles");
    }
    scene = importer.ApplyPostProcessing(aiProcess_PreTransformVertices);
    if (scene == nullptr) {
        throw Error(importer.GetErrorString());
    }
    return scene;
}

// Every triangle of every mesh, the transforms already applied, in model axes. Faces with fewer
// corners (points, lines) are no part of a silhouette.
MeshTriangles trianglesOf(const aiScene& scene, UpAxis up, float scale) {
    MeshTriangles triangles;
    // Counts every face, triangles or not, so the reservation is an upper bound: nine floats per
    // face, three corners of three coordinates.
    std::size_t faces = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        faces += scene.mMeshes[m]->mNumFaces;
    }
    triangles.coordinates.reserve(faces * 9);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3) {
                continue;
            }
            for (unsigned corner = 0; corner < 3; ++corner) {
                const unsigned index = face.mIndices[corner];
                // An index past the vertex array is refused rather than read.
                if (index >= mesh.mNumVertices) {
                    throw Error("a face names vertex " + std::to_string(index) + " of a mesh of " +
                                std::to_string(mesh.mNumVertices));
                }
                const aiVector3D& v = mesh.mVertices[index];
                for (const float value : toModelAxes(v.x, v.y, v.z, up, scale)) {
                    // Scaling can push a large finite coordinate to infinity, so the check follows
                    // the conversion.
                    if (!std::isfinite(value)) {
                        throw Error("a vertex has a coordinate that is no finite number");
                    }
                    triangles.coordinates.push_back(value);
                }
            }
        }
    }
    if (triangles.coordinates.empty()) {
        throw Error("the file holds no triangles");
    }
    return triangles;
}

void writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        // A write cut short by a signal is retried; a short write moves on past the bytes written.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            throw Error(std::string("cannot write the triangles: ") + std::strerror(errno));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(wrote));
    }
}

}  // namespace

void stopOnExhaustedMemory() {
    std::set_new_handler(outOfMemory);
}

int runMeshReader(int argc, char** argv) {
    stopOnExhaustedMemory();
    ReaderArguments arguments;
    try {
        arguments = parseArguments(argc, argv);
    } catch (const UsageFault& fault) {
        std::fprintf(stderr, "%s\n", fault.what());
        return kReaderUsage;
    }
    try {
        // Taken before the importer exists, so nothing it prints can reach the frame; standard
        // error stays as it was for the message.
        const int frame = takeStandardOutput();
        Assimp::Importer importer;
        const aiScene* scene = importScene(importer, arguments.path);
        const UpAxis up = arguments.up.value_or(usualUpAxis(arguments.path));
        // Each piece of the frame goes whole through writeAll to the saved descriptor.
        writeTriangleFrame(
            trianglesOf(*scene, up, arguments.scale),
            [frame](std::span<const std::uint8_t> piece) { writeAll(frame, piece); });
    } catch (const std::exception& fault) {
        // Any other failure, from the library or the checks above, becomes one line and
        // kReaderRefused.
        std::fprintf(stderr, "%s\n", fault.what());
        return kReaderRefused;
    }
    return kReaderDone;
}

}  // namespace dmg::exchange
