#include "app/program.h"

int main() {
    return kinfolio::runOnTerminal();
}
