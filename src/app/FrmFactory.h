#pragma once
// Makers of the frames the main window shows, one per mode id. The window asks
// here for the frame of each mode-list entry; a mode without a maker gets no
// frame (and can never become current), while its mode index is kept.
//
// Frames are registered explicitly by registerBuiltInFrames(), which main (and
// the tests) call before the window is built: a static self-registration in a
// static library is dropped by the linker when nothing refers to its file.
#include <functional>

class Frm;

class FrmFactory {
public:
    // frameId: the mode index; slot: the mode-list slot number (-1 without one).
    // The frame is created without parent; the caller owns it.
    using Maker = std::function<Frm *(int frameId, int slot)>;

    // Replaces any maker of that mode id; an empty maker removes it.
    static void registerMaker(int modeId, Maker maker);
    static bool hasMaker(int modeId);
    // Null when the mode has no maker or the maker returned null.
    static Frm *create(int modeId, int frameId, int slot);
    // Forgets every maker (tests install their own).
    static void clear();
};

// Registers the frames built into the program. Calling it again is harmless.
void registerBuiltInFrames();
