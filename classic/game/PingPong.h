#pragma once

namespace classic {

// A value that runs back and forth between two bounds, one step per advance().
struct PingPong {
    int min = 0;
    int max = 0;
    int value = 0;
    int step = 1;

    // start −1: a random value in [min, max) (min when the bounds are equal); start 0: min; any other
    // start as given. step 0: a random −1 or +1; any other step as given. Random values come from the
    // C run-time generator, as everywhere in the classic program.
    void init(int min, int max, int start, int step);
    // Reverses at the bounds: min, min + 1, ..., max, max − 1, ...
    void advance();
};

}  // namespace classic
