#include <cstdlib>
#include <exception>
#include <iostream>

#include "app.hpp"

int main() {
    try {
        App app;
        while (app.game.running) {
            app.run_frame();
            app.clock.wait();
        }
    } catch (const std::exception& error) {
        std::cerr << "trullevipp: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
