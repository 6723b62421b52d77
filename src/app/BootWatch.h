#pragma once

#include <map>
#include <string>

// Watches the boot scene for the play command: prints each update step, its progress and the
// write-out of the tables and scripts as a player would see them, prints message boxes and answers
// them with OK (which repeats a failed step).
class BootWatch {
public:
    // Installs the message boxes.
    void begin();
    // One look per frame.
    void update();
    // The boot run has loaded the lobby scene.
    bool done() const { return done_; }
    // Message boxes seen.
    int boxes() const { return boxes_; }

private:
    void say(const std::string& line);

    int step_ = -1;
    std::string progress_;
    std::map<std::string, int> written_;
    bool done_ = false;
    int boxes_ = 0;
};
