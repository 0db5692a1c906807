#pragma once

#include <QRandomGenerator>

namespace framework {

// A random number generator, seeded afresh from the system when it is created.
class Random {
  public:
    Random();

    // A random integer from min to max, both included. Throws OutOfBoundsException when max < min.
    int InRange(int min, int max);

  private:
    QRandomGenerator generator_;
};

} // namespace framework
