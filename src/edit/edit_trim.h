// Trimming: deleting every object that lies outside the area the sheet
// cursor may reach, after the sheet was made smaller. Reached from the
// Option menus.
#pragma once

// Asks "Trimming  OK?"; on Yes deletes every record that does not lie in the
// rectangle of the cursor limits by the block-selection rules (objects
// straddling the frame stay), compacts the store and redraws. Returns 0, or
// -2 when the question was left with Shift+Escape.
int trim_to_sheet();
