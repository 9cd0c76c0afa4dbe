#pragma once

#include <cstdio>

// Decides at the start whether this game plays. It does when it holds the
// claim on its state, and listens then for later starts; it does too where
// no claim can be had, and says so once on `errors`. A start on a state
// another game holds asks that game to come forward, says what came of it
// in one line on `errors` and ends: -1 to play, else the exit status, 0
// when the game came forward, 1 when it did not answer within a second.
int StartAlone(std::FILE* errors);
