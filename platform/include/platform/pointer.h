// The mouse pointer over the client's controls, as one role of the front end:
// where it was, who holds it and its shape. A pure interface;
// testing/null_roles.h has one that does nothing.
#pragma once

#include "platform/control.h"
#include "platform/geometry.h"

namespace quippet {

// The pointer's shape over a control.
enum class PointerShape { FourWayArrow, UpDownArrow, LeftRightArrow };

class Pointer {
public:
    virtual ~Pointer() = default;

    // Where the pointer was, on the screen, when the mouse event being handled
    // happened.
    virtual Point PointerPosition() = 0;
    // The control receives every pointer event until released.
    virtual void CapturePointer(Control c) = 0;
    virtual void ReleasePointer() = 0;
    virtual void SetPointerShape(Control c, PointerShape shape) = 0;
};

}  // namespace quippet
