// kinfolio-keytest: checks the program's console on a real terminal (the curses terminal) or a
// Windows console window (the Win32 console).
//
// Draws the terminal check screen (a framed box, the code page 437 chart in every colour) and
// shows the key code of every key pressed until q; Ctrl-G sounds the tone as well, Ins switches
// the cursor between underline and block. It ends with status 0 after q, and with 128 + the
// signal number after Ctrl-C, SIGINT, SIGTERM or SIGHUP, each time on the terminal as it was
// before, with one line saying how it ended.
//
//   kinfolio-keytest              q ends normally
//   kinfolio-keytest --quit=exit  q calls std::exit(3) while the console is open
//   kinfolio-keytest --quit=throw q throws an exception that nothing catches
//   kinfolio-keytest --quit=hang  q stops waiting for keys for ever (shows "not waiting")
// They show that those ways out give the terminal back as well; a program that no longer
// waits for keys gives it back on the second SIGINT, SIGTERM or SIGHUP.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/program_arguments.h"
#include "platform/program_console.h"
#include "tools/support/terminal_check_screen.h"
#include "ui/key_codes.h"

namespace {

enum class QuitWay { normal, exit, exception, hang };

constexpr int ctrlG = 7;  // the bell character: rings the tone

int runCheck(QuitWay quitWay) {
    try {
        const std::unique_ptr<kinfolio::Console> opened = kinfolio::openProgramConsole();
        kinfolio::Console& console = *opened;
        kinfolio::drawTerminalCheckScreen(console);
        int keysRead = 0;
        bool blockCursor = false;
        for (;;) {
            const int key = kinfolio::waitForKey(console);
            if (key == 'q') {
                if (quitWay == QuitWay::exit) {
                    std::exit(3);
                }
                if (quitWay == QuitWay::exception) {
                    throw std::runtime_error("the check ended with an exception, as asked");
                }
                if (quitWay == QuitWay::hang) {
                    kinfolio::writeAt(console, 25, 1, "not waiting");
                    kinfolio::presentScreen(console);
                    for (;;) {
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                    }
                }
                break;
            }
            if (key == ctrlG) {
                kinfolio::beep(console);
            }
            if (key == kinfolio::keyInsert) {
                blockCursor = !blockCursor;
                kinfolio::setCursorShape(console, blockCursor ? kinfolio::CursorShape::block
                                                              : kinfolio::CursorShape::underline);
            }
            kinfolio::showCheckedKey(console, key, ++keysRead);
        }
    } catch (const kinfolio::ProgramInterrupted& interruption) {
        std::printf("kinfolio-keytest: interrupted by signal %d\n", interruption.signalNumber);
        return 128 + interruption.signalNumber;
    } catch (const kinfolio::ConsoleUnavailable& unavailable) {
        std::fprintf(stderr, "kinfolio-keytest: %s\n", unavailable.what());
        return 1;
    }
    std::printf("kinfolio-keytest: ended\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    kinfolio::ProgramArguments utf8Arguments(argc, argv);  // UTF-8 on every system
    argc = utf8Arguments.argc();
    argv = utf8Arguments.argv();
    QuitWay quitWay = QuitWay::normal;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--quit=exit") {
            quitWay = QuitWay::exit;
        } else if (argument == "--quit=throw") {
            quitWay = QuitWay::exception;
        } else if (argument == "--quit=hang") {
            quitWay = QuitWay::hang;
        } else {
            std::fprintf(stderr,
                         "usage: kinfolio-keytest [--quit=exit|--quit=throw|--quit=hang]\n");
            return 2;
        }
    }
    return runCheck(quitWay);
}
