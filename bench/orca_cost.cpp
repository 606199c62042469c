// The game's own processor time while idle on a blind player's desktop
// (tests/orca/orca_desktop.hpp), once with no screen reader running and once
// with Orca, started by hand and told where the focus is: what the screen
// readers' bridge costs the game. Prints one "name value" line per figure.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "figures.hpp"
#include "harness/game_process.hpp"
#include "orca/orca_desktop.hpp"

namespace {

// The game's processor time a second, idle, over `seconds` once it shows.
double idle_cpu_ms_a_second(bool with_orca, double seconds) {
    OrcaDesktop desktop;
    if (with_orca) {
        desktop.start_orca();
    }
    GameProcess game(desktop.environment(), OrcaDesktop::unset(), {built_game()});
    desktop.wait_for_focus_on(game);
    if (with_orca) {
        // Orca has found the window and its focused button: the bridge runs.
        desktop.wait_until_said("klicka för poäng", 0, &game);
    }
    std::this_thread::sleep_for(std::chrono::seconds{1}); // start-up done
    const auto cpu_before = cpu_time(game.pid());
    const auto before = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = ms(cpu_time(game.pid()) - cpu_before);
    const double wall = ms(Clock::now() - before);
    if (game.has_ended()) {
        throw std::runtime_error("the game ended: " + game.output());
    }
    return 1000.0 * cpu / wall;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    try {
        const double without = idle_cpu_ms_a_second(false, seconds);
        const double with_orca = idle_cpu_ms_a_second(true, seconds);
        std::printf("without_cpu_ms_a_second %.2f\n", without);
        std::printf("with_orca_cpu_ms_a_second %.2f\n", with_orca);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orca_cost: %s\n", error.what());
        return 1;
    }
}
