#pragma once

#include "platform/PlatformServices.h"
#include "platform/test/TestAutostart.h"
#include "platform/test/TestDeliverySystem.h"
#include "platform/test/TestFileManager.h"
#include "platform/test/TestHotKeyBackend.h"
#include "platform/test/TestWindowHints.h"

#include <QPointer>

// The test set of platform services: every part records what it was asked to do and reaches nothing
// outside the process.
class TestPlatform : public PlatformServices {
public:
    TestPlatform();
    ~TestPlatform() override;

    // A new back end each time; the newest is also reachable as hotKeyBackend() while it lives.
    std::unique_ptr<HotKeyBackend> createHotKeyBackend() override;
    // The one delivery() for every caller, so a test sees what the engine asked of it.
    std::shared_ptr<DeliverySystem> createDeliverySystem() override;
    TestWindowHints& windowHints() override { return m_windowHints; }
    TestAutostart& autostart() override { return m_autostart; }
    TestFileManager& fileManager() override { return m_fileManager; }

    TestHotKeyBackend* hotKeyBackend() const { return m_hotKeyBackend; }
    TestDeliverySystem& delivery() { return *m_delivery; }

private:
    QPointer<TestHotKeyBackend> m_hotKeyBackend;
    std::shared_ptr<TestDeliverySystem> m_delivery;
    TestWindowHints m_windowHints;
    TestAutostart m_autostart;
    TestFileManager m_fileManager;
};
