/*
 * Passes argc and argv to OVRunProgram and exits with whatever it returns.
 */
#include "shell/Program.h"

int main(int argc, char** argv) {
    return OVRunProgram(argc, argv);
}
