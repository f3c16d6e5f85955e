// The canvas window's imports (web_window_module.cpp, web_file_saved.cpp):
// each hands its work to the page (page/quorel.js), which owns the canvas,
// the queue of key events and the reader's storage.
mergeInto(LibraryManager.library, {
  quorel_canvas_open: function (width, height, title) {
    Module['page'].openCanvas(width, height, UTF8ToString(title));
  },
  quorel_canvas_show: function (rgba) {
    Module['page'].showFrame(HEAPU8, rgba);
  },
  quorel_canvas_close: function () {
    Module['page'].closeCanvas();
  },
  quorel_canvas_width: function () {
    return Module['page'].canvasSize()[0];
  },
  quorel_canvas_height: function () {
    return Module['page'].canvasSize()[1];
  },
  // The next key event: its name in `key` (UTF-8, `size` bytes at most,
  // with a NUL), the modifiers in *modifiers; its length, or -1 when none
  // is waiting.
  quorel_take_key: function (key, size, modifiers) {
    var event = Module['page'].takeKey();
    if (!event) return -1;
    HEAP32[modifiers >> 2] = event.modifiers;
    stringToUTF8(event.key, key, size);
    return lengthBytesUTF8(event.key);
  },
  // Sleeps through the page's event loop until a key event comes, or for
  // `timeoutMs` (negative: no limit).
  quorel_wait_for_event: function (timeoutMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].waitForEvent(timeoutMs, wakeUp);
    });
  },
  quorel_file_saved: function () {
    Module['page'].fileSaved();
  },
});
