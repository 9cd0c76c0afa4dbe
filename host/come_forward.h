#pragma once

#include <functional>

// A second start on a state a running game holds asks that game, through a
// socket in the state folder, to bring its window to the front. The game
// answers from its loop, once it has done so, so a game whose loop is stuck
// or stopped does not answer at all.
enum class Asked {
    kCameForward,
    kNotAnswering,  // within the time given
    kNobody,        // listens in the working folder, or the game has ended
    kUnreachable,   // the game's socket may not be used by this start
};

// Asks the game holding the state in the working folder.
Asked AskToComeForward(int milliseconds);

// Listens in the working folder from a thread of its own. False with errno
// set when no socket can be made there.
bool ListenForSecondStarts();

// Called from the listening thread for each second start, to wake the
// game's loop: set as the loop starts, none once it is over. Until then a
// second start is answered at once, as the window of a game still starting
// shows in front anyway; after it, none is answered.
void WakeOnSecondStart(void (*wake)());

// Run by the loop: when second starts have asked, brings the game forward
// and answers them.
void AnswerSecondStarts(const std::function<void()>& comeForward);

// Takes the socket's name away; later second starts find nobody.
void StopListening();
