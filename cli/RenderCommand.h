#pragma once

#include <QImage>
#include <cstdint>

#include "Command.h"
#include "data/DamageImage.h"
#include "hitbox/Underlay.h"
#include "hitbox/ViewerState.h"

namespace dmg::cli {

struct RenderRequest {
    hitbox::HitBoxView view = hitbox::HitBoxView::Top;
    std::int32_t zoom = 35;
    std::int32_t width = 500;
    std::int32_t height = 500;
};

// The viewer's picture of the image at that client size, drawn by the viewer's own code with
// the window height taken as the client height, over the underlay if one is given. A drawing
// error throws its text.
QImage renderPicture(const DamageImage& image, const RenderRequest& request,
                     hitbox::Underlay* underlay = nullptr);

const Command& RenderCommand();

}  // namespace dmg::cli
