#pragma once

#include "CmdFrame.h"

class QObject;

// Per-mode registries of the result frames that undo commands call back, indexed by frame id.
// Commands never hold a frame pointer; they look their frame up here each time they run.
// A look-up gives null for an id that holds no frame, for an id outside the registry and for a
// frame (a QObject) that has been deleted since it was registered.

// Stores frame under frameId in the registry of modeId (1, 13, 17, 19, 20, 21) when it is a
// frame of that mode, null otherwise; other mode ids store nothing.
void registerCmdFrame(int modeId, QObject *frame, int frameId);

void registerCmdFrameBinFile(CmdFrameBinFile *frame, int frameId);
CmdFrameBinFile *cmdFrameBinFile(int frameId);
void releaseCmdFramesBinFile();

void registerCmdFrameBinGroup(CmdFrameBinGroup *frame, int frameId);
CmdFrameBinGroup *cmdFrameBinGroup(int frameId);
void releaseCmdFramesBinGroup();

void registerCmdFrameOpenCVFile(CmdFrameOpenCVFile *frame, int frameId);
CmdFrameOpenCVFile *cmdFrameOpenCVFile(int frameId);
void releaseCmdFramesOpenCVFile();

void registerCmdFrameOpenCVGroup(CmdFrameOpenCVGroup *frame, int frameId);
CmdFrameOpenCVGroup *cmdFrameOpenCVGroup(int frameId);
void releaseCmdFramesOpenCVGroup();

void registerCmdFrameAvgHashFile(CmdFrameAvgHashFile *frame, int frameId);
CmdFrameAvgHashFile *cmdFrameAvgHashFile(int frameId);
void releaseCmdFramesAvgHashFile();

void registerCmdFrameAvgHashGroup(CmdFrameAvgHashGroup *frame, int frameId);
CmdFrameAvgHashGroup *cmdFrameAvgHashGroup(int frameId);
void releaseCmdFramesAvgHashGroup();

// Logs that a command found no frame under frameId in the registry of modeId; returns false,
// the result the command hands to the undo stack.
bool reportMissingCmdFrame(int modeId, int frameId);

// Number of entries of a mode's registry (0 before its first use); it grows in steps and never shrinks.
int cmdFrameRegistrySize(int modeId);

// Releases the six registries and deletes the undo stack; called once at close.
void releaseCmdAll();
