#include <cstdlib>
#include <exception>
#include <iostream>

#include "app.hpp"

int main() {
    try {
        App app;
        while (app.running()) {
            app.run_frame();
            app.wait_for_next_frame();
        }
    } catch (const std::exception& error) {
        std::cerr << "trullevipp: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
