// Plays a scene log written by the Rerado3D back end ("scene%d.txt") back through the same
// drawing and state calls. Nothing in the game calls it; it is a developer's tool.
#pragma once

void D3DReplayScene(const char* fileName);
