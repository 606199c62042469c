#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What Orca's debug log (orca --debug-file) tells of, in order: each
// utterance, as a line "SPEECH OUTPUT: '...'", and each key that reached Orca
// through the focused application, as a KEYBOARD_EVENT block.
struct OrcaEvent {
    enum class Kind { spoken, key_pressed, key_released };
    Kind kind;
    std::string text; // the utterance, or the key's X keysym name

    bool operator==(const OrcaEvent&) const = default;
};

class OrcaLog {
public:
    explicit OrcaLog(std::filesystem::path file) : file_(std::move(file)) {}

    // Takes the lines Orca has written since the last call, whole lines only.
    void read();

    [[nodiscard]] const std::vector<OrcaEvent>& events() const { return events_; }

private:
    void take_line(const std::string& line);

    std::filesystem::path file_;
    std::streamoff read_up_to_ = 0;
    std::string partial_line_;
    // Within a KEYBOARD_EVENT block, the kind its first line named.
    const OrcaEvent::Kind* key_kind_ = nullptr;
    std::vector<OrcaEvent> events_;
};
