#pragma once
// How the dialogue's lines are broken into rows that fit the speech frame, as a plain rule.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace story {

// The width a piece of text is drawn at, in the unit of wrapDialogue's maxWidth.
using TextWidth = std::function<float(std::string_view)>;

// Breaks a line of the script into rows no wider than maxWidth.
// - The script's own breaks were made for a narrower frame and are dropped; one between two
//   Latin letters or digits becomes a space.
// - Chinese breaks between any two characters, but never inside one of `words` (the names the
//   dialogue uses), never before closing punctuation (，。！？…」 and the like) and never after
//   opening punctuation (「（“ and the like).
// - Latin breaks only at spaces; the space at a break is dropped, as are the spaces at the end.
//   Spaces the line starts with stay (the script indents with them).
// - A piece wider than a whole row (a word longer than the frame) is cut between characters.
// An empty or all-space line gives no rows.
std::vector<std::string> wrapDialogue(std::string_view text, float maxWidth,
                                      const TextWidth& width,
                                      const std::vector<std::string>& words);

}  // namespace story
