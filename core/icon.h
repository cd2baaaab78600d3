// TIcon: a picture for the tray and the windows. Copies share one immutable image, so a copy
// stays valid when the icon it came from changes or goes.
#pragma once

#include <functional>
#include <memory>

namespace kyrc {

// A system icon; Handle is the native handle (an HICON on Windows).
class IconImage {
public:
    virtual ~IconImage() = default;
    virtual void* Handle() const = 0;
};

class TIcon {
public:
    TIcon() = default;
    explicit TIcon(std::shared_ptr<const IconImage> image) : image_(std::move(image)) {}
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    bool HasHandle() const { return Handle() != nullptr; }
    void* Handle() const { return image_ ? image_->Handle() : nullptr; }
    const std::shared_ptr<const IconImage>& Image() const { return image_; }

    // Each of these fires OnChange.
    void Assign(const TIcon& other) { SetImage(other.image_); }
    void SetImage(std::shared_ptr<const IconImage> image);
    void Clear() { SetImage(nullptr); }

    std::function<void()> OnChange;

private:
    std::shared_ptr<const IconImage> image_;
};

inline void TIcon::SetImage(std::shared_ptr<const IconImage> image) {
    image_ = std::move(image);
    if (OnChange) OnChange();
}

}  // namespace kyrc
