#include "picture/fit_geometry.h"

#include <algorithm>
#include <cmath>

namespace kyrc {
namespace {

// a * b / c rounded to the nearest integer, at least 1 and at most limit.
int32_t ScaledSide(int64_t a, int64_t b, int64_t c, int32_t limit) {
    const int64_t v = (2 * a * b + c) / (2 * c);
    return int32_t(std::clamp<int64_t>(v, 1, limit));
}

}  // namespace

FitPlacement FitPicture(int32_t width, int32_t height, const PictureTarget& target) {
    const int32_t mw = target.width, mh = target.height;
    FitPlacement p;
    p.source = SourceWindow{0, 0, double(width), double(height)};
    p.width = mw;
    p.height = mh;
    if (target.mode == ScaleMode::Stretch) return p;
    if (target.no_enlarge && width <= mw && height <= mh) {
        p.width = width;
        p.height = height;
        p.x = (mw - width) / 2;
        p.y = (mh - height) / 2;
        return p;
    }
    // Wider than the monitor in proportion: the width decides under fit, the height under fill.
    const bool wider = int64_t(width) * mh >= int64_t(height) * mw;
    if (target.mode == ScaleMode::Fit) {
        if (wider) {
            p.height = ScaledSide(height, mw, width, mh);
        } else {
            p.width = ScaledSide(width, mh, height, mw);
        }
        p.x = (mw - p.width) / 2;
        p.y = (mh - p.height) / 2;
        return p;
    }
    if (wider) {
        p.source.width = double(mw) * height / mh;
        p.source.x = (width - p.source.width) / 2;
    } else {
        p.source.height = double(mh) * width / mw;
        p.source.y = (height - p.source.height) / 2;
    }
    return p;
}

int JpegScaleEighths(const FitPlacement& placement) {
    // The tolerance keeps an exact M/8 from being pushed to the next by rounding.
    const double need = std::max(8.0 * placement.width / placement.source.width,
                                 8.0 * placement.height / placement.source.height);
    return std::clamp(int(std::ceil(need - 1e-9)), 1, 8);
}

}  // namespace kyrc
