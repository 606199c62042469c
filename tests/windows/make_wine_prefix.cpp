// Sets a Wine prefix up once and saves it where the Wine tests copy theirs
// from, so that each of them starts from a fresh prefix in a moment.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "harness/wine_prefix.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_wine_prefix FOLDER\n";
        return 2;
    }
    // Made by Wine itself, never copied from an older template.
    unsetenv("TRULLEVIPP_WINE_TEMPLATE");
    try {
        WinePrefix().save_as(argv[1]);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
    return 0;
}
