/*
 * Hands the command line to run_dieroll; once that returns, reaching main's end gives status 0.
 */
#include "command_line.h"

int main(int argc, char** argv) {
    run_dieroll(argc, argv);
}
