// Writes the folder the game's files are looked for in, as the game finds it.
#include <cstdio>

#include "host/program_folder.h"
#include "runtime/system_text.h"

int main(int argc, char** argv) {
    std::fputs(SystemBytes(ProgramFolder("/proc/self/exe", argc > 0 ? argv[0] : nullptr)).c_str(), stdout);
    return 0;
}
