#include "platform/ActiveWindow.h"

std::optional<ActiveWindow> ActiveWindow::current()
{
    return std::nullopt;
}
