#pragma once

// The claim a running game holds on its state: a lock on a file in the
// folder it is started in, which holds the state file (the installed
// launcher makes that the player's data folder). The kernel lets go of the
// lock however the game ends, a kill or a power cut included; the file it
// may leave behind nobody holds and the next start takes it over. Games in
// other PID namespaces or sandboxes that share the folder see the same lock.
enum class Claim {
    kHeld,           // by this process, until it ends
    kHeldElsewhere,  // by another running game
    kUnsure,         // no lock can be had here; errno tells why
};

// Takes the claim on the state in the working folder.
Claim ClaimState();

// Lets go of the claim and takes its file away, so a game that ends as it
// should leaves the folder as it found it.
void ReleaseState();
