#pragma once

// Whether a compositing manager runs on the X display (the owner of the _NET_WM_CM_S<screen>
// selection). Translucent windows need one; false off X11.
namespace CompositorCheck {

bool isRunning();

} // namespace CompositorCheck
