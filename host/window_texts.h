// Every text a window holds, found without knowing the window: its components' published
// texts (captions, hints, items, column titles, status panels, menus), for a script to print
// and for checks that a language reaches all of them.
#pragma once

#include <string>
#include <vector>

namespace kz {

class TCustomForm;

struct TWindowText {
    // Where the text is: "sp01.BeginEdit.Hint", "gdMain.Columns[2].Title.Caption",
    // "cboMC003G.Items[0]"; a component without a name is "OWNER.Components[i]".
    std::string Path;
    std::string Text;
};

// The non-empty texts of form and of every control, menu and menu item it owns at any depth,
// in creation order: string properties other than names and field references (a "Text" that
// repeats the "Caption" once), each line of a string list, each item of a collection and the
// parts of other owned objects (a column's title), and the items of its menus whoever owns
// them; each object once. Forms it owns are other windows and are left out.
std::vector<TWindowText> WindowTexts(TCustomForm* form);

}  // namespace kz
