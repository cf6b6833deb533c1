// Application::post is the same on every platform: the window system's queue
// (widgets/PostQueue.h) and the backend's wake-up.
#include "widgets/Application.h"
#include "widgets/PostQueue.h"

#include <utility>

namespace Tavo {

bool Application::post(std::function<void()> callable)
{
    return postToApplication(std::move(callable));
}

} // namespace Tavo
