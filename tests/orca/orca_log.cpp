#include "orca_log.hpp"

#include <fstream>
#include <sstream>

namespace {

constexpr OrcaEvent::Kind pressed = OrcaEvent::Kind::key_pressed;
constexpr OrcaEvent::Kind released = OrcaEvent::Kind::key_released;

// The utterance after the opening quote: up to the quote that ends the line
// or that the voice Orca used follows, written as " voice=NAME" and as a
// dictionary ("{'family': ...}") or a list of them, with or without a space
// before it.
std::string utterance(const std::string& line, std::string::size_type start) {
    for (auto quote = line.find('\'', start); quote != std::string::npos; quote = line.find('\'', quote + 1)) {
        const std::string after = line.substr(quote + 1);
        if (after.empty() || after.starts_with("{") || after.starts_with("[") || after.starts_with(" {") ||
            after.starts_with(" [") || after.starts_with(" voice=")) {
            return line.substr(start, quote - start);
        }
    }
    return line.substr(start);
}

} // namespace

void OrcaLog::read() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return; // not there yet
    }
    in.seekg(read_up_to_);
    std::ostringstream text;
    text << in.rdbuf(); // nothing new leaves it empty
    const std::string chunk = text.str();
    read_up_to_ += static_cast<std::streamoff>(chunk.size());
    partial_line_ += chunk;
    std::string::size_type start = 0;
    for (std::string::size_type end = partial_line_.find('\n'); end != std::string::npos;
         end = partial_line_.find('\n', start)) {
        take_line(partial_line_.substr(start, end - start));
        start = end + 1;
    }
    partial_line_.erase(0, start);
}

void OrcaLog::take_line(const std::string& line) {
    static const std::string speech = "SPEECH OUTPUT: '";
    static const std::string key_event = "KEYBOARD_EVENT:  type=";
    static const std::string key_name = "keyval_name=(";
    if (const auto at = line.find(speech); at != std::string::npos) {
        events_.push_back({OrcaEvent::Kind::spoken, utterance(line, at + speech.size())});
    } else if (const auto key_at = line.find(key_event); key_at != std::string::npos) {
        const std::string type = line.substr(key_at + key_event.size());
        // ATSPI_KEY_PRESSED_EVENT in Orca 43, KEY_PRESSED_EVENT elsewhere.
        key_kind_ = type.find("KEY_PRESSED") != std::string::npos    ? &pressed
                    : type.find("KEY_RELEASED") != std::string::npos ? &released
                                                                     : nullptr;
    } else if (const auto name_at = line.find(key_name); name_at != std::string::npos && key_kind_ != nullptr) {
        const auto begin = name_at + key_name.size();
        events_.push_back({*key_kind_, line.substr(begin, line.rfind(')') - begin)});
        key_kind_ = nullptr;
    }
}
