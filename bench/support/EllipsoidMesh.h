#pragma once

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

namespace dmg::test {

// A fuselage-like ellipsoid as an OBJ file, 20 units long, Y up as OBJ is, of
// 2 x rings x segments triangles; triangles only, so that the triangulation finds nothing to do.
inline void writeEllipsoid(const std::string& path, int rings, int segments) {
    std::ofstream out(path);
    for (int ring = 0; ring <= rings; ++ring) {
        const double polar = std::numbers::pi * ring / rings;
        for (int segment = 0; segment < segments; ++segment) {
            const double around = 2 * std::numbers::pi * segment / segments;
            out << "v " << 3 * std::sin(polar) * std::cos(around) << ' '
                << 2 * std::sin(polar) * std::sin(around) << ' ' << 10 * std::cos(polar) << '\n';
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const int a = ring * segments + segment + 1;
            const int b = ring * segments + (segment + 1) % segments + 1;
            out << "f " << a << ' ' << b << ' ' << b + segments << '\n';
            out << "f " << a << ' ' << b + segments << ' ' << a + segments << '\n';
        }
    }
}

}  // namespace dmg::test
