// Dragging a splitter bar: the press starts the drag and takes hold of the
// pointer, each move follows it, a release or the loss of the pointer ends it.
#include <algorithm>

#include "window/client.h"

namespace quippet {

namespace {

// The place and size a bar changes: left and width, or top and height.
struct Axis {
    int Rect::*position;
    int Rect::*size;
    int Point::*pointer;
};

Axis AxisOf(const SplitterSpec& record) {
    if (record.vertical != 0) {
        return {&Rect::left, &Rect::width, &Point::x};
    }
    return {&Rect::top, &Rect::height, &Point::y};
}

// Changes a window's place or size by d, but not below the lowest value
// allowed: a pane the bar passes over keeps no negative size.
void Change(Forms& forms, Control c, int Rect::*field, int d, int lowestAllowed) {
    Rect place = forms.WindowRect(c);
    const int changed = std::max(lowestAllowed, place.*field + d);
    if (changed != place.*field) {
        place.*field = changed;
        forms.Move(c, place);
    }
}

// A window on the far side moves by d and shrinks by d; the edge that moves
// away goes first, so the two never overlap the bar.
void MoveFarSide(Forms& forms, Control c, const Axis& axis, int d) {
    if (d > 0) {
        Change(forms, c, axis.position, d, 1);
        Change(forms, c, axis.size, -d, 0);
    } else {
        Change(forms, c, axis.size, -d, 0);
        Change(forms, c, axis.position, d, 1);
    }
}

}  // namespace

void Client::InitSplitter(Control bar, const SplitterSpec& record) {
    splitterSpecs_[bar] = record;
    Rect place = forms_.WindowRect(bar);
    place.*AxisOf(record).size = kSplitterThickness;
    forms_.Move(bar, place);
    pointer_.SetPointerShape(bar, PointerShape::FourWayArrow);
}

void Client::DragSplitter(Control bar) {
    const auto found = splitterSpecs_.find(bar);
    if (splitterDrag_ || found == splitterSpecs_.end()) {
        return;
    }
    SplitterSpec& record = found->second;
    const Axis axis = AxisOf(record);
    const bool vertical = record.vertical != 0;
    int width = 0;
    int height = 0;
    forms_.ClientSize(SpecOf(bar).parent, width, height);
    std::int32_t& limit = vertical ? record.maxX : record.maxY;
    if (limit == 0) {
        limit = vertical ? width : height;
    }
    splitterDrag_ = SplitterDrag{bar, RangeOf(record, limit), forms_.WindowRect(bar).*axis.position,
                                 forms_.Figures(bar, pointer_.PointerPosition().*axis.pointer)};
    pointer_.CapturePointer(bar);
    pointer_.SetPointerShape(bar,
                             vertical ? PointerShape::LeftRightArrow : PointerShape::UpDownArrow);
}

void Client::FollowSplitterDrag() {
    const SplitterDrag& drag = *splitterDrag_;
    const SplitterSpec& record = splitterSpecs_.at(drag.bar);
    const Axis axis = AxisOf(record);
    Rect bar = forms_.WindowRect(drag.bar);
    const int target = DraggedBarPosition(
        drag.barAtPress, drag.pressedAt,
        forms_.Figures(drag.bar, pointer_.PointerPosition().*axis.pointer), drag.range);
    const int d = target - bar.*axis.position;
    if (d == 0) {
        return;
    }
    bar.*axis.position = target;
    forms_.Move(drag.bar, bar);
    for (std::size_t pair = 0; pair < record.first.size(); ++pair) {
        if (record.first[pair]) {
            Change(forms_, *record.first[pair], axis.size, d, 0);
        }
        if (record.second[pair]) {
            MoveFarSide(forms_, *record.second[pair], axis, d);
        }
    }
}

void Client::EndSplitterDrag() {
    if (!splitterDrag_) {
        return;
    }
    const Control bar = splitterDrag_->bar;
    splitterDrag_.reset();
    pointer_.ReleasePointer();
    pointer_.SetPointerShape(bar, PointerShape::FourWayArrow);
    if (bar == Control::SplitterBar) {
        int width = 0;
        int height = 0;
        forms_.ClientSize(Control::MainWindow, width, height);
        splitOffset_ = SplitOffsetNow(height);
        RecordGeometry();
    }
}

void Client::OnPointerMove(Control c) {
    if (splitterDrag_ && splitterDrag_->bar == c) {
        FollowSplitterDrag();
    }
}

void Client::OnPointerReleased(Control c) {
    if (splitterDrag_ && splitterDrag_->bar == c) {
        EndSplitterDrag();
    }
}

}  // namespace quippet
