/*
 * Gives each hot-key back end away to its caller but shares one delivery system, made in the
 * constructor, among all callers.
 */
#include "platform/test/TestPlatform.h"

TestPlatform::TestPlatform()
    : m_delivery(std::make_shared<TestDeliverySystem>())
{
}

TestPlatform::~TestPlatform() = default;

std::unique_ptr<HotKeyBackend> TestPlatform::createHotKeyBackend()
{
    auto backend = std::make_unique<TestHotKeyBackend>();
    // Only observes: the QPointer turns null when the caller destroys the back end.
    m_hotKeyBackend = backend.get();
    return backend;
}

std::shared_ptr<DeliverySystem> TestPlatform::createDeliverySystem()
{
    return m_delivery;
}
