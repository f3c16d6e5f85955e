// The windows' icons in the page: none. The canvas has no window of its own
// to carry one; the page's tab shows the page's.
#include "platform/window/window_icons.h"

namespace dos::windowing {

const WindowIcon kTitleIcon{0, nullptr};
const WindowIcon kReaderIcon{0, nullptr};

}  // namespace dos::windowing
