// Built with the game's hardening only to show that it fortifies. The game
// itself copies only through std::string, whose sizes the compiler cannot see,
// so its binary has no call that fortification could check; this copy into a
// buffer of known size with a length known only at run time has one.
#include <cstddef>
#include <cstring>

int main(int argc, char* argv[]) {
    char buffer[64] = {};
    std::memcpy(buffer, argv[0], static_cast<std::size_t>(argc));
    return buffer[0] == '\0' ? 1 : 0;
}
