// One line of the AI's debug output (the program's debug channel, shown on standard error when
// QUARN_DEBUG_OUTPUT is set): the milestones of units finding their way and fighting.
#pragma once

void AiDebugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
