// The options panel of F1, the colour keys F5 to F9 and the bookmark keys
// F10 and F11, which save the preference files (reader/preferences.h).
#pragma once

namespace reader {

// F1: the list of function keys in a double-lined frame over the page, in
// the bar colours. Does nothing while the panel is shown.
void showOptionsPanel();

// F5 to F8: the next bar text, bar background, page text or page background
// colour, wrapping to 0; repainted at once. Nothing without a colour display.
void nextBarTextColor();
void nextBarBackColor();
void nextPageTextColor();
void nextPageBackColor();

// F9: writes the four colours to "COLOR.SET" and says so for a second.
// Nothing without a colour display.
void saveColors();

// F10: the bookmark on the current page, unless it is there already.
void placeBookmark();
// F11: no bookmark, unless there is none already.
void removeBookmark();
// Writes "BOOKMARK" from bookmarkPage and redraws the bars.
void saveBookmark();

}  // namespace reader
