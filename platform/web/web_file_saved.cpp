// A saved file goes on to the page's storage at once (IndexedDB through the
// page, page/quorel.js), so a bookmark placed just before the tab is closed
// is still there when the page is opened again.
#include "platform/runtime/file_saved.h"

extern "C" void quorel_file_saved();  // web_window.js

namespace dos::runtime {

void fileSaved(const std::string&) {
    quorel_file_saved();
}

}  // namespace dos::runtime
