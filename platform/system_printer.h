#pragma once
// The program's printer: for every worksheet, the default queue of the print service (CUPS)
// when there is one, otherwise a printer device attached to this machine.
//
// The choice is made at the first write of each worksheet: the default queue when the service
// can be reached and names one, else the first present device of the list (a USB printer before
// the parallel port, whose device is there on many machines with no printer behind it). When
// there is neither (no print service, or one without a default queue, and no device), the write
// raises 68: no printer is set up. The write tried again, after the user has set one up or
// switched it on, makes the choice anew; so does every retry until a byte of the worksheet has
// reached a printer, after which the worksheet stays on the printer it started on.

#include <memory>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace kinfolio {

// The printer devices looked for, first first.
std::vector<std::string> standardPrinterDevices();

std::unique_ptr<Printer> openSystemPrinter();
std::unique_ptr<Printer> openSystemPrinter(std::vector<std::string> devicePaths);

}  // namespace kinfolio
