// The developer console, as start-up uses it.
#pragma once

// Passes every non-empty line of the file to the console command interpreter.
void FeedConfigLines(const char* fileName);
// From now on console lines are obeyed in full.
void OpenConsoleGate();
