#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/game_process.hpp"
#include "harness/x_window.hpp"
#include "harness/xvfb.hpp"
#include "orca/orca_log.hpp"
#include "screen_reader/session_bus.hpp"

// A blind player's desktop of the test's own: a home and XDG folders in a
// temporary folder, an X server, a session bus, openbox to give windows the
// focus, speech-dispatcher with its dummy output module, and Orca, started
// as a player starts it, whose debug log says what it spoke. Everything it
// started ends, and the folder goes, with it.
class OrcaDesktop {
public:
    // Returns once the window manager and speech-dispatcher are ready.
    OrcaDesktop();
    ~OrcaDesktop();
    OrcaDesktop(const OrcaDesktop&) = delete;
    OrcaDesktop& operator=(const OrcaDesktop&) = delete;

    // What a program started on this desktop needs in its environment.
    [[nodiscard]] GameProcess::Variables environment() const;
    // The variables a program started here must not take from the test's.
    [[nodiscard]] static std::vector<std::string> unset();

    [[nodiscard]] Display& display() const { return *display_; }

    // Waits until the window manager has given the input focus to a window
    // of `program`, however long that takes, and returns that window. Throws,
    // with what it printed, when the program ends first.
    Window wait_for_focus_on(GameProcess& program);

    // Starts Orca, as `orca` typed by hand, and returns once it has said that
    // it is on.
    void start_orca();

    // What Orca has said and been handed so far.
    [[nodiscard]] const std::vector<OrcaEvent>& events();

    // Waits until Orca's log holds, at or after position `from`, an event
    // that `wanted` holds for, however long that takes, and returns its
    // position. Throws, with the log and what they printed, when Orca or
    // `program` (if given) ends first.
    std::size_t wait_for(const std::function<bool(const OrcaEvent&)>& wanted, std::size_t from,
                         const std::string& awaited, GameProcess* program = nullptr);
    // The same for an utterance that holds `text`.
    std::size_t wait_until_said(const std::string& text, std::size_t from, GameProcess* program = nullptr);
    // The same for the release of a key, which Orca is handed after its press.
    std::size_t wait_until_handed(const std::string& key, std::size_t from, GameProcess* program = nullptr);

    // What Orca said from position `from` on, one utterance a line, for a
    // failure's message.
    [[nodiscard]] std::string said_since(std::size_t from);

private:
    class Folder {
    public:
        Folder();
        ~Folder();
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
        [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    private:
        std::filesystem::path path_;
    };

    [[nodiscard]] std::filesystem::path home() const { return folder_.path() / "home"; }
    [[nodiscard]] std::filesystem::path runtime() const { return folder_.path() / "runtime"; }
    [[nodiscard]] std::filesystem::path orca_log() const { return folder_.path() / "orca.log"; }
    void start_window_manager();
    void start_speech_dispatcher();

    Folder folder_;
    Xvfb xvfb_;
    SessionBus bus_;
    DisplayPtr display_;
    std::unique_ptr<GameProcess> window_manager_;
    std::unique_ptr<GameProcess> speech_;
    std::unique_ptr<GameProcess> orca_;
    OrcaLog log_;
};
