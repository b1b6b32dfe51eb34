// The beep's mute switch, shared by every back end's in_beep.
#include "platform/input.h"

namespace {
const bool* beep_mute = nullptr;
}

void in_set_beep_mute(const bool* mute) { beep_mute = mute; }

bool in_beep_muted() { return beep_mute && *beep_mute; }
