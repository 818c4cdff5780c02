// Built into the test program as a static plugin, so Qt loads it as it would a desktop bridge.
#define QT_STATICPLUGIN

#include "accessibilityrecorder.h"

#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QtPlugin>

namespace tessellux::test {

std::vector<std::pair<QObject*, QAccessible::Event>>& accessibilityEvents()
{
    static std::vector<std::pair<QObject*, QAccessible::Event>> events;
    return events;
}

}  // namespace tessellux::test

namespace {

class RecordingBridge;
RecordingBridge* liveBridge = nullptr;

class RecordingBridge : public QAccessibleBridge {
public:
    ~RecordingBridge() override { liveBridge = nullptr; }
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        tessellux::test::accessibilityEvents().emplace_back(event->object(), event->type());
    }
};

// Qt owns the bridge but deletes its bridges only in a clean-up that the offscreen platform
// never runs; what it leaves is deleted at exit.
struct BridgeReaper {
    ~BridgeReaper() { delete liveBridge; }
} reaper;

}  // namespace

class RecordingBridgePlugin : public QAccessibleBridgePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "accessibilityrecorder.json")

public:
    QAccessibleBridge* create(const QString&) override { return liveBridge = new RecordingBridge; }
};

Q_IMPORT_PLUGIN(RecordingBridgePlugin)

#include "accessibilityrecorder.moc"
