// Places and sizes in pixels, as the core lays windows out and the front ends
// place them.
#pragma once

namespace quippet {

// A point on the screen, in pixels.
struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace quippet
