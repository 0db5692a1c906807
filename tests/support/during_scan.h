#pragma once

#include <functional>
#include <QObject>

// Runs an action at every hand-over of events, as a person's click or a change on the disk comes in the
// middle of a scan, until it returns true or this object goes. The action is an event that the program
// posts, and those are delivered at every hand-over (the system's own input only once a millisecond).
class DuringScan : public QObject {
  public:
    explicit DuringScan(std::function<bool()> action);

  private:
    void post();

    std::function<bool()> action_;
};
