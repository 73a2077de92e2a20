#include "app/start.hpp"

// Command-line arguments are ignored on purpose: the program reads none.
int main() {
    return orvanel::start();
}
