// The real game, idle in a real window on an X server of its own, watched from
// outside: every frame it puts on the screen is reported by the server's DAMAGE
// extension; its CPU time and memory are read from the kernel. Prints one
// "name value" line per figure. Given the Windows build's .exe as well, it
// runs that under Wine, in a prefix of its own with Comic Neue installed, and
// counts the CPU time of Wine's server with the game's.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "figures.hpp"
#include "harness/desktop.hpp"
#include "harness/game_process.hpp"
#include "harness/patience.hpp"
#include "harness/wine_prefix.hpp"
#include "harness/x_window.hpp"
#include "harness/xvfb.hpp"

namespace {

// Frames before this, counted from the first, are start-up and not measured.
constexpr auto start_up = std::chrono::seconds{1};

// The game's top-level window as the server's structure reports say: SDL may
// replace its first window by another (it does so for OpenGL), Wine may make
// it at another size first and then give it the game's, and drawing reported
// while no game window is mapped is the root's own repaint.
struct GameWindow {
    Window id = None;
    XRectangle area{};
    bool mapped = false;
    std::set<Window> mapped_windows;

    void follow(const XEvent& event) {
        if (event.type == CreateNotify && event.xcreatewindow.width == 800 && event.xcreatewindow.height == 600) {
            id = event.xcreatewindow.window;
            area = {static_cast<short>(event.xcreatewindow.x), static_cast<short>(event.xcreatewindow.y), 800, 600};
            mapped = false;
        } else if (event.type == MapNotify) {
            mapped_windows.insert(event.xmap.window);
            mapped = mapped || event.xmap.window == id;
        } else if (event.type == UnmapNotify || event.type == DestroyNotify) {
            const Window gone = event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
            mapped_windows.erase(gone);
            mapped = mapped && gone != id;
        } else if (event.type == ConfigureNotify &&
                   (event.xconfigure.window == id ||
                    (event.xconfigure.width == 800 && event.xconfigure.height == 600))) {
            id = event.xconfigure.window;
            area = {static_cast<short>(event.xconfigure.x), static_cast<short>(event.xconfigure.y),
                    static_cast<unsigned short>(event.xconfigure.width),
                    static_cast<unsigned short>(event.xconfigure.height)};
            mapped = mapped_windows.count(id) == 1;
        }
    }

    [[nodiscard]] bool shows(const XRectangle& drawn) const {
        return mapped && drawn.x >= area.x && drawn.y >= area.y && drawn.x + drawn.width <= area.x + area.width &&
               drawn.y + drawn.height <= area.y + area.height;
    }
};

struct Sample {
    Clock::time_point at;
    Clock::duration cpu;
    Clock::duration server_cpu; // the X server's, which copies each frame to the screen
};

// What one run of the game showed.
struct Run {
    Clock::duration first_frame{};         // from starting the process
    std::vector<Clock::time_point> frames; // after start-up, as seen here
    std::vector<Time> server_times;        // the same on the X server's clock, in whole ms, as a check
    Sample from{};                         // at the first of those frames
    Sample to{};                           // at the last
    double rss_mb = 0;
    double rss_peak_mb = 0;
    int exit_status = -1;
    bool watched_in_real_time = false;
};

// The Wine server of this prefix: the process whose environment names it.
std::optional<pid_t> wineserver_of(const WinePrefix& wine) {
    const std::string wanted = "WINEPREFIX=" + wine.environment().front().second;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream name(entry.path() / "comm");
        std::string comm;
        std::getline(name, comm);
        if (comm.rfind("wineserver", 0) != 0) {
            continue;
        }
        std::ifstream environ(entry.path() / "environ");
        std::ostringstream read;
        read << environ.rdbuf();
        const std::string variables = read.str();
        if (variables.find(wanted + '\0') != std::string::npos) {
            return static_cast<pid_t>(std::stol(entry.path().filename().string()));
        }
    }
    return std::nullopt;
}

// Starts the game on the server and follows its frames until `seconds` after
// start-up, and at least three of them, however long they take; false when
// the game ends first. With `wine`, the Windows game in it.
bool watch(const Xvfb& xvfb, double seconds, Run& run, const WinePrefix* wine, const std::string& windows_game) {
    const DisplayPtr display = open_display(xvfb.display());
    int damage_event = 0;
    int damage_error = 0;
    if (XDamageQueryExtension(display.get(), &damage_event, &damage_error) == 0) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return false;
    }
    // Watching the root from before the game starts misses nothing of it.
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    const Damage damage = XDamageCreate(display.get(), root, XDamageReportRawRectangles);
    XSync(display.get(), False);
    XEvent event;
    while (XPending(display.get()) > 0) {
        XNextEvent(display.get(), &event); // the screen as it was before the game
    }

    GameProcess::Variables environment{{"DISPLAY", xvfb.display()}};
    std::vector<std::string> command{built_game()};
    if (wine != nullptr) {
        wine->wait_until_idle(); // the game's session starts with the game, as a player's does
        const auto variables = wine->environment();
        environment.insert(environment.end(), variables.begin(), variables.end());
        command = {"wine", windows_game};
    }
    const Clock::time_point launched = Clock::now();
    GameProcess game(environment, {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, command);
    std::optional<pid_t> wineserver;
    const auto cpu_of_game = [&] {
        return cpu_time(game.pid()) + (wineserver ? cpu_time(*wineserver) : Clock::duration::zero());
    };
    // The watcher's own wake-ups should not add to the gaps it measures. Set
    // after the start, so that the game does not inherit it.
    const sched_param realtime{sched_get_priority_min(SCHED_FIFO)};
    run.watched_in_real_time = sched_setscheduler(0, SCHED_FIFO, &realtime) == 0;

    GameWindow window;
    std::optional<Clock::time_point> first_frame;
    const auto run_time = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Patience patience("the game's frames");
    while (!first_frame || Clock::now() < *first_frame + start_up + run_time || run.frames.size() < 3) {
        if (XPending(display.get()) == 0) {
            if (game.has_ended()) {
                std::fprintf(stderr, "the game ended (status %d); it printed: %s\n", game.exit_status(),
                             game.output().c_str());
                return false;
            }
            patience.note(std::to_string(run.frames.size()) + " measured so far");
            // Back now and then to see whether the game still runs.
            pollfd ready{ConnectionNumber(display.get()), POLLIN, 0};
            poll(&ready, 1, 100);
            continue;
        }
        XNextEvent(display.get(), &event);
        const Clock::time_point now = Clock::now();
        window.follow(event);
        if (event.type != damage_event + XDamageNotify) {
            continue;
        }
        const auto& report = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (report.more != False || !window.shows(report.area)) {
            continue;
        }
        if (!first_frame) {
            first_frame = now;
            run.first_frame = now - launched;
            if (wine != nullptr) {
                wineserver = wineserver_of(*wine);
            }
        } else if (now >= *first_frame + start_up) {
            run.frames.push_back(now);
            run.server_times.push_back(report.timestamp);
            const Sample sample{now, cpu_of_game(), cpu_time(xvfb.pid())};
            if (run.frames.size() == 1) {
                run.from = sample;
            } else {
                run.to = sample;
            }
        }
    }
    run.rss_mb = status_mb(game.pid(), "VmRSS");
    run.rss_peak_mb = status_mb(game.pid(), "VmHWM");
    XDamageDestroy(display.get(), damage);
    if (wine != nullptr) {
        // A Windows program is ended through its window, as the player does.
        request_close(*display, window.id);
    } else {
        game.send(SIGTERM);
    }
    run.exit_status = game.exit_status();
    return true;
}

void print(const Run& run) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < run.frames.size(); ++i) {
        gaps.push_back(ms(run.frames[i] - run.frames[i - 1]));
    }
    Time shortest_on_server = ~Time{0};
    for (std::size_t i = 1; i < run.server_times.size(); ++i) {
        shortest_on_server = std::min(shortest_on_server, run.server_times[i] - run.server_times[i - 1]);
    }
    const double counted = static_cast<double>(gaps.size());
    const double wall = ms(run.to.at - run.from.at);
    const double cpu = ms(run.to.cpu - run.from.cpu);

    std::printf("frames_per_second %.2f\n", frame_rate(run.frames));
    std::printf("gap_min_ms %.2f\n", *std::min_element(gaps.begin(), gaps.end()));
    std::printf("gap_p1_ms %.2f\n", percentile(gaps, 0.01));
    std::printf("gap_median_ms %.2f\n", percentile(gaps, 0.5));
    std::printf("gap_p99_ms %.2f\n", percentile(gaps, 0.99));
    std::printf("gap_max_ms %.2f\n", *std::max_element(gaps.begin(), gaps.end()));
    std::printf("gaps_under_15_ms %td\n",
                std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap < 15.0; }));
    std::printf("server_gap_min_ms %lu\n", shortest_on_server);
    std::printf("cpu_share_percent %.2f\n", 100.0 * cpu / wall);
    std::printf("cpu_ms_per_frame %.3f\n", cpu / counted);
    std::printf("server_cpu_share_percent %.2f\n", 100.0 * ms(run.to.server_cpu - run.from.server_cpu) / wall);
    std::printf("rss_mb %.1f\n", run.rss_mb);
    std::printf("rss_peak_mb %.1f\n", run.rss_peak_mb);
    std::printf("first_frame_ms %.1f\n", ms(run.first_frame));
    std::printf("exit_status %d\n", run.exit_status);
    std::printf("watched_in_real_time %d\n", run.watched_in_real_time ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::string windows_game = argc > 2 ? argv[2] : "";
    try {
        std::unique_ptr<WinePrefix> wine;
        if (!windows_game.empty()) {
            wine = std::make_unique<WinePrefix>();
            wine->install_font(comic_neue_file, "Comic Neue (OpenType)");
        }
        const Xvfb xvfb;
        Run run;
        if (!watch(xvfb, seconds, run, wine.get(), windows_game)) {
            std::fprintf(stderr, "idle_window: no frames to measure\n");
            return 1;
        }
        print(run);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "idle_window: %s\n", error.what());
        return 1;
    }
}
