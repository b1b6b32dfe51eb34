// The key-macro playback stack, shared by the macro module and the input
// readers of the PC/AT back end. The top entry is the next event to deliver;
// a wait step stays on top while the user types, until Enter removes it.
#pragma once

#include "platform/input.h"

bool playback_empty();
InputEvent playback_top();
void playback_pop();
void playback_clear();
