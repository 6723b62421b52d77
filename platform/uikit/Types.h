#pragma once

#include <string_view>

#include "engine/MathTypes.h"

namespace uikit {

using Vec2 = engine::Vector2;
using Color = engine::Color;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool overlaps(const Rect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    bool operator==(const Rect&) const = default;
};

// What an item or a display-list entry builds.
enum class ObjectType {
    Component,
    Button,
    Label,
    ProgressBar,
    Slider,
    ComboBox,
    Image,
    MovieClip,
    Text,
    RichText,
    Input,
    Graph,
    Loader,
    List,
    Group,
};

enum class AlignType { Left, Center, Right };
enum class VertAlignType { Top, Middle, Bottom };
enum class AutoSizeType { None, Both, Height, Shrink };
enum class FillType { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree, ScaleNoBorder };
enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class FlipType { None, Horizontal, Vertical, Both };
enum class ButtonMode { Common, Check, Radio };
enum class ProgressTitleType { Percent, ValueAndMax, Value, Max };
enum class ListLayout { SingleColumn, SingleRow, FlowHorizontal, FlowVertical, Pagination };
enum class ListSelectionMode { Single, Multiple, MultipleSingleClick, None };
enum class OverflowType { Visible, Hidden, Scroll };
enum class ScrollType { Horizontal, Vertical, Both };
enum class GraphShape { Empty, Rect, Ellipse };
enum class PopupDirection { Auto, Up, Down };
enum class ScreenMatchMode { MatchWidthOrHeight, MatchWidth, MatchHeight };

// Edge and size relations between an object and a target (its parent or a sibling).
// The first side is the object's, the second the target's: RightRight keeps the
// object's right edge at its distance from the target's right edge. The Ext kinds
// move one edge of the object and so change its size.
enum class RelationType {
    LeftLeft,
    LeftCenter,
    LeftRight,
    CenterCenter,
    RightLeft,
    RightCenter,
    RightRight,
    TopTop,
    TopMiddle,
    TopBottom,
    MiddleMiddle,
    BottomTop,
    BottomMiddle,
    BottomBottom,
    Width,
    Height,
    LeftExtLeft,
    LeftExtRight,
    RightExtLeft,
    RightExtRight,
    TopExtTop,
    TopExtBottom,
    BottomExtTop,
    BottomExtBottom,
    Size,  // Width and Height
};

}  // namespace uikit
