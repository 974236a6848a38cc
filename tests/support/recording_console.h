#pragma once
// The test console that remembers the screen as it stood each time the program waited for a key,
// so a test can look at every screen the user saw on the way.

#include <string>
#include <vector>

#include "tests/support/test_console.h"
#include "ui/screen_model.h"

namespace kinfolio {

// A negative entry of the key script is a signal: the wait that reads it ends the program as the
// signal of that number would (ProgramInterrupted).
class RecordingConsole : public TestConsole {
  public:
    using TestConsole::TestConsole;
    int nextKey() override;

    std::vector<ScreenModel> waits;  // the screen at each wait for a key, in order
};

// The text of one row of every screen waited on, in order.
std::vector<std::string> rowAtEveryWait(const RecordingConsole& console, int row);

}  // namespace kinfolio
