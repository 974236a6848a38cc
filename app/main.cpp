/*
 * Passes the converted command line to runKinfolio, whose result becomes the exit status.
 */
#include "app/program.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
    kinfolio::ProgramArguments utf8Arguments(argc, argv);  // UTF-8 on every system
    argc = utf8Arguments.argc();
    argv = utf8Arguments.argv();
    return kinfolio::runKinfolio(argc, argv);
}
