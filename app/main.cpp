/*
 * Hands the command line to runKinfolio and returns its exit status.
 */
#include "app/program.h"

int main(int argc, char** argv) {
    return kinfolio::runKinfolio(argc, argv);
}
