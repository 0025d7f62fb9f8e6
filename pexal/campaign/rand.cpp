/*
 * Draws each number by passing one file-local state to quarn::RandStep.
 */
#include "pexal/campaign/rand.h"

#include <cstdint>

#include "common/rand_step.h"

namespace {
uint32_t g_randState = 1;
}

int Rand() { return quarn::RandStep(g_randState); }
