#pragma once
// The pick list of the search form: F3 in a name or place field opens a window over the form with
// the stored texts of NAME2.DAT that are like the field's text: the same text, texts that begin
// with it or hold it (letters taken as their base letter) and texts with the same sound-alike
// code. Each row shows the text and how it is like the typed one; the rows come closest kind
// first, each kind in the store's order.
//
// Up and Down move the highlight, PgUp and PgDn a window's height, Home and End to the first and
// last row; the list scrolls under the window. Enter gives the highlighted text, Esc gives none.
// The window is drawn by the window toolkit in the frame and colours of the program's menus, below
// the field or, where it does not fit there, above it; the screen under it is put back as it was
// when the window closes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/name_index.h"
#include "ui/console.h"
#include "ui/menu_window.h"

namespace kinfolio {

// What the pick list takes from the run: the stored names, walked once and kept for the run, and
// the menu window whose edge and colours it uses.
struct PickListContext {
    NameIndex& storedNames;
    const MenuWindow& menuWindow;
};

// Rows shown at most; a longer list scrolls.
constexpr int pickListRows = 10;

// The row of one stored name: its text padded to the field width, then its likeness.
std::string pickListRow(const LikeName& name);

// Runs the pick list for a field at (fieldRow, fieldColumn) holding typed; the chosen text, or
// nothing when the user left with Esc. An empty list shows "No stored name is like it." until any
// key. Raises the errors of reading the name store when the names are walked for the first time.
std::optional<std::string> pickStoredName(Console& console, PickListContext& context,
                                          const Database& database, std::string_view typed,
                                          int fieldRow, int fieldColumn);

}  // namespace kinfolio
