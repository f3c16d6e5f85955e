#include "platform/console/terminal/terminal_acs.h"

namespace dos::console {

char lineDrawingLetterOf(LineShape shape) {
    switch (shape) {
    case LineShape::Horizontal: return 'q';
    case LineShape::Vertical: return 'x';
    case LineShape::UpperLeft: return 'l';
    case LineShape::UpperRight: return 'k';
    case LineShape::LowerLeft: return 'm';
    case LineShape::LowerRight: return 'j';
    case LineShape::TeeAtRight: return 'u';
    case LineShape::TeeAtLeft: return 't';
    case LineShape::TeeAtBottom: return 'v';
    case LineShape::TeeAtTop: return 'w';
    case LineShape::Cross: return 'n';
    case LineShape::Shade: return 'a';
    case LineShape::Block: return '0';
    case LineShape::ArrowUp: return '-';
    case LineShape::ArrowDown: return '.';
    case LineShape::ArrowLeft: return ',';
    case LineShape::ArrowRight: return '+';
    case LineShape::Bullet: return '~';
    case LineShape::Diamond: return '`';
    case LineShape::Degree: return 'f';
    case LineShape::PlusMinus: return 'g';
    case LineShape::LessEqual: return 'y';
    case LineShape::GreaterEqual: return 'z';
    case LineShape::Pi: return '{';
    case LineShape::Sterling: return '}';
    case LineShape::None: break;
    }
    return 0;
}

}  // namespace dos::console
