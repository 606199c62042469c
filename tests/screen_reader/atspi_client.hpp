#pragma once

#include <atspi/atspi.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "geometry.hpp"
#include "harness/game_process.hpp"
#include "harness/patience.hpp"

// The game read from outside as a screen reader reads it: through libatspi,
// on the accessibility bus of the session bus named in the environment.
class AtspiClient {
public:
    using Clock = std::chrono::steady_clock;

    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    using Object = std::unique_ptr<AtspiAccessible, Unref>;

    // One object as a screen reader is given it.
    struct Seen {
        AtspiRole role = ATSPI_ROLE_INVALID;
        std::string name;
        bool enabled = false;
        Rect on_screen;
        std::string text;   // a label's, through its text interface
        std::string action; // a button's first action
        std::size_t children = 0;
    };

    struct Heard {
        Clock::time_point at;
        std::string text;
    };

    // Listens for announcements from the start.
    AtspiClient();
    ~AtspiClient();
    AtspiClient(const AtspiClient&) = delete;
    AtspiClient& operator=(const AtspiClient&) = delete;

    // The application of that name once it is on the bus, however long that
    // takes; throws, with what the game printed, when the game ends first.
    Object application(const std::string& name, GameProcess& game);

    static std::vector<Object> children(AtspiAccessible& object);
    static Seen read(AtspiAccessible& object);
    // Its first action, which a screen reader's "activate" does.
    static void act(AtspiAccessible& object);

    // Lets the bus's events arrive for a while.
    void listen(std::chrono::milliseconds time);
    // Until `done` holds, however long that takes; throws when the game ends.
    template <typename Done> void listen_until(Done done, GameProcess& game, const std::string& awaited);

    [[nodiscard]] const std::vector<Heard>& announcements() const { return heard_; }

private:
    static void on_announcement(AtspiEvent* event, void* client);
    void wait_a_little(GameProcess& game, const std::string& what);

    AtspiEventListener* listener_ = nullptr;
    std::vector<Heard> heard_;
};

template <typename Done> void AtspiClient::listen_until(Done done, GameProcess& game, const std::string& awaited) {
    Patience patience(awaited);
    while (!done()) {
        wait_a_little(game, awaited);
        std::string told = std::to_string(heard_.size()) + " heard";
        if (!heard_.empty()) {
            told += ", the last: " + heard_.back().text;
        }
        patience.note(told);
    }
}
