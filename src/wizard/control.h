#pragma once

#include <string>
#include <vector>

namespace nox {

// The state of one control of a window, as the logic sets it and the view
// shows it. Texts are code page 1252.
struct Control {
  std::string text;                // caption, or the text of an edit or memo
  bool visible = false;
  bool enabled = true;
  bool checked = false;            // check boxes and radio buttons
  int itemIndex = -1;              // radio groups: the selected item
  std::vector<std::string> items;  // radio groups: the item captions
  int width = 0;                   // shapes of the file progress strip
  bool black = false;              // TXT: black instead of navy
};

}  // namespace nox
