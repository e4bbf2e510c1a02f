// Writes the demo damage file: a small aircraft (fuselage, wings, tail) that fits the hit-box
// viewer at its start zoom, a few records that are not in use, and a recognisable header.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "data/DamageDocument.h"
#include "data/DamageImage.h"

namespace {

struct Point {
    float x;
    float y;
    float z;
};

struct DemoBox {
    int record;
    std::uint8_t inUse;
    Point corner1;
    Point corner2;
    Point point;
    float strength;  // the four scalable values derive from it
};

// X across (left wing negative), Y along (nose positive), Z up, in model units.
constexpr DemoBox kBoxes[] = {
    {1, 1, {-1.5f, 1.0f, -1.5f}, {1.5f, 10.0f, 1.5f}, {0.0f, 6.0f, 0.0f}, 120.0f},
    {2, 1, {-1.0f, -10.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, -4.0f, 0.0f}, 80.0f},
    {3, 1, {-14.0f, 3.0f, -0.3f}, {-1.5f, 7.0f, 0.3f}, {-8.0f, 5.0f, 0.0f}, 60.0f},
    {4, 1, {1.5f, 3.0f, -0.3f}, {14.0f, 7.0f, 0.3f}, {8.0f, 5.0f, 0.0f}, 60.0f},
    {5, 1, {-5.0f, -11.0f, -0.2f}, {5.0f, -8.0f, 0.2f}, {0.0f, -9.5f, 0.0f}, 40.0f},
    {6, 1, {-0.2f, -11.0f, 1.0f}, {0.2f, -8.0f, 4.5f}, {0.0f, -9.5f, 3.0f}, 30.0f},
    {7, 1, {-0.8f, 0.0f, 1.5f}, {0.8f, 2.0f, 2.5f}, {0.0f, 1.0f, 2.0f}, 50.0f},
    {8, 1, {-2.0f, 6.0f, -3.0f}, {2.0f, 7.0f, -1.5f}, {0.0f, 6.5f, -2.5f}, 20.0f},
    // Kept but not in use: shown in the grid, never drawn or scaled.
    {9, 0, {-3.0f, 8.0f, -1.0f}, {3.0f, 9.0f, 1.0f}, {0.0f, 8.5f, 0.0f}, 10.0f},
    {10, 0, {-6.0f, -2.0f, -1.0f}, {6.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 10.0f},
    {11, 2, {-1.0f, 11.0f, -1.0f}, {1.0f, 12.0f, 1.0f}, {0.0f, 11.5f, 0.0f}, 10.0f},
};

void setPoint(dmg::DamageRecord& record, dmg::Field x, dmg::Field y, dmg::Field z, Point p) {
    record.setSingle(x, p.x);
    record.setSingle(y, p.y);
    record.setSingle(z, p.z);
}

dmg::DamageImage demoImage() {
    using dmg::Field;
    dmg::DamageImage image;
    for (std::size_t i = 0; i < dmg::kHeaderSize; ++i) {
        image.bytes[i] = static_cast<std::uint8_t>(i);
    }
    for (const DemoBox& box : kBoxes) {
        dmg::DamageRecord record = image.record(box.record);
        record.setByte(Field::inUse, box.inUse);
        record.setByte(Field::col2, static_cast<std::uint8_t>(box.record));
        record.setByte(Field::col3, 255);
        setPoint(record, Field::corner1X, Field::corner1Y, Field::corner1Z, box.corner1);
        setPoint(record, Field::corner2X, Field::corner2Y, Field::corner2Z, box.corner2);
        setPoint(record, Field::pointX, Field::pointY, Field::pointZ, box.point);
        record.setSingle(Field::col13, box.strength);
        record.setSingle(Field::col14, box.strength / 2);
        record.setByte(Field::col15, 3);
        record.setSingle(Field::col16, box.strength * 1.5f);
        record.setByte(Field::col17, 7);
        record.setSingle(Field::col18, box.strength / 4);
        record.setSingle(Field::col19, 1.25f);
        record.setByte(Field::col20, 1);
        record.setSingle(Field::col21, -0.5f);
        record.setByte(Field::col22, 200);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argc > 0 ? argv[0] : "dmgdemo");
        return 2;
    }
    try {
        const std::filesystem::path output(argv[1]);
        std::filesystem::create_directories(output.parent_path());
        dmg::DamageDocument document;
        document.working() = demoImage();
        document.SaveImage(output.string());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
