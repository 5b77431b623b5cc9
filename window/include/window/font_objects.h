// The font objects a front end makes from the descriptions the client gives its
// controls: one object per description in use, shared by every control that
// uses it, and let go of once no control uses it any more. Handle is the
// front end's own kind of font object.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/font_spec.h"
#include "window/controls.h"

namespace quippet {

template <typename Handle>
class FontObjects {
public:
    // What a control is to use, and the object nothing uses any more once it
    // does: the front end gives the control `use`, then deletes `unused`.
    struct Choice {
        Handle use;
        std::optional<Handle> unused;
    };

    // The object for `font` on control `c`: the one made for the description,
    // or a new one from `make(font)`.
    template <typename Make>
    Choice Use(Control c, const FontSpec& font, Make make) {
        auto made = std::find_if(objects_.begin(), objects_.end(),
                                 [&font](const Made& object) { return object.font == font; });
        if (made == objects_.end()) {
            made = objects_.insert(objects_.end(), Made{font, make(font)});
        }
        Choice choice{made->handle, std::nullopt};
        const std::optional<Handle> before = std::exchange(used_[static_cast<int>(c)], choice.use);
        if (before && *before != choice.use && !InUse(*before)) {
            choice.unused = before;
            std::erase_if(objects_, [&](const Made& object) { return object.handle == *before; });
        }
        return choice;
    }

    // The objects made and not let go of yet.
    std::vector<Handle> Objects() const {
        std::vector<Handle> handles;
        for (const Made& object : objects_) {
            handles.push_back(object.handle);
        }
        return handles;
    }

private:
    struct Made {
        FontSpec font;
        Handle handle;
    };

    bool InUse(const Handle& handle) const {
        return std::find(used_.begin(), used_.end(), std::optional<Handle>(handle)) != used_.end();
    }

    std::vector<Made> objects_;
    std::array<std::optional<Handle>, kControlCount> used_{};
};

}  // namespace quippet
