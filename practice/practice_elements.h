#pragma once

#include <functional>

namespace practice {

// Holds the right answer on the screen for a moment after a miss, then
// calls back once on the window's thread. Stop cancels a call not yet made.
class AnswerPause {
public:
    virtual ~AnswerPause() = default;
    virtual void Start(std::function<void()> done) = 0;
    virtual void Stop() = 0;
};

}  // namespace practice
