// Menus on the screen: Qt menus filled from the model's menu items each time they open, so that
// they show the items as they are then; a chosen item runs the model item's Click. Items of
// owner-drawn menus are drawn through the model's DrawItem onto a painting canvas.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <string>

#include "platform/vcl/menus.h"

namespace kz {

// Fills menu with the visible sub-items of parent.
void FillQtMenu(QMenu* menu, TMenuItem* parent, bool ownerDraw);
// Fills a menu bar with the top items of a main menu (nothing for nullptr); a bar that shows
// the same items already is left as it is.
void SyncQtMenuBar(QMenuBar* bar, TMainMenu* menu);

}  // namespace kz
