#include "app/HotKeyWiring.h"

HotKeyWiring::HotKeyWiring(Engine engine, std::function<bool()> isPushToTalk)
    : m_engine(std::move(engine))
    , m_isPushToTalk(std::move(isPushToTalk))
    , m_held(std::make_shared<bool>(false))
{
}

void HotKeyWiring::pressed()
{
    if (!m_isPushToTalk()) {
        m_engine.toggleRecording();
        return;
    }
    *m_held = true;
    if (m_engine.isRecording())
        return;
    // The engine tests the condition each time it begins, so it reads the flag, not a copy.
    std::weak_ptr<bool> held = m_held;
    m_engine.startRecording([held] {
        const auto flag = held.lock();
        return flag && *flag;
    });
}

void HotKeyWiring::released()
{
    *m_held = false;
    if (m_isPushToTalk() && m_engine.isRecording())
        m_engine.stopRecording();
}

void HotKeyWiring::cancelled()
{
    *m_held = false;
    if (m_isPushToTalk() && m_engine.isRecording())
        m_engine.cancelRecording();
}
