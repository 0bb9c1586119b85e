#pragma once

#include <functional>
#include <memory>

// The hot key's press and release turned into recording commands. In toggle mode a press toggles the
// recording and a release does nothing; in push-to-talk mode a press starts a recording that runs while
// the key is held, and the release stops it. The held flag is shared with the engine's start condition,
// so a release that comes before the engine has started (a permission prompt, a slow device) keeps the
// recording from starting at all. A cancel (the key turned out to be part of a shortcut) calls off a
// push-to-talk recording, one still starting included. Main thread only.
class HotKeyWiring {
public:
    // What the wiring drives; the application passes the shared engine, tests small fakes.
    struct Engine {
        std::function<bool()> isRecording;
        std::function<void()> toggleRecording;
        std::function<void(std::function<bool()> whileHeld)> startRecording;
        std::function<void()> stopRecording;
        std::function<void()> cancelRecording;
    };

    // `isPushToTalk` is asked afresh at every press and release.
    HotKeyWiring(Engine engine, std::function<bool()> isPushToTalk);

    void pressed();
    void released();
    void cancelled();
    bool isHeld() const { return *m_held; }

private:
    Engine m_engine;
    std::function<bool()> m_isPushToTalk;
    std::shared_ptr<bool> m_held;
};
