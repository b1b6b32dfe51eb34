// The Zoom menu of the main menu (In / Out) and the sheet size list reached
// from the Option menu. Both follow the menu protocol of ui/menu.h.
#pragma once

// Zoom menu: stays open until Escape (-1) or Shift+Escape (-2).
int zoom_menu();

// SheetSize list: -1 after a new size was chosen, else the list's code
// (-1 Escape, -2 Shift+Escape, -101 no room for the list).
int sheet_size_menu();
