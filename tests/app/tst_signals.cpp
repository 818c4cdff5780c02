// The termination signals a desktop, a terminal or a user sends end the program as Quit does,
// from the event loop, and never while a command such as Save runs.

#include "editor/launch2.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "programsupport.h"
#include "servicesoverride.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>

using namespace tessellux;

namespace {

// Answers Save's dialog with a path, and is sent the signal while the command runs.
class SignalledDialogs : public test::ScriptedDialogs {
public:
    int signal = 0;

    std::optional<QString> saveLocation(QWidget* parent,
                                        const platform::SaveDialog& dialog) override
    {
        std::raise(signal);
        return ScriptedDialogs::saveLocation(parent, dialog);
    }
};

}  // namespace

class tst_Signals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { platform::quitOnTerminationSignals(); }
    void init()
    {
        folder.emplace();
        services.emplace().programFolder(folder->path()).fileDialogs(dialogs);
        dialogs = {};
        QVERIFY((editor = test::freshProgramEditor()));
    }
    void cleanup() { services.reset(); }

    void signalQuitsWithStatusZero_data();
    void signalQuitsWithStatusZero();
    void signalDuringSaveWaitsForTheSave();

private:
    std::optional<QTemporaryDir> folder;
    SignalledDialogs dialogs;
    std::optional<test::ServicesOverride> services;
    launch2* editor = nullptr;
};

void tst_Signals::signalQuitsWithStatusZero_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_Signals::signalQuitsWithStatusZero()
{
    QFETCH(int, signal);
    QCOMPARE(test::exitStatusAfter([&] { std::raise(signal); }), 0);
}

void tst_Signals::signalDuringSaveWaitsForTheSave()
{
    test::setDot(0, 7, 8, 9);
    const QString path = folder->filePath("drawing");
    dialogs.answer = path;
    dialogs.signal = SIGTERM;
    bool savedBeforeQuit = false;
    const int status = test::exitStatusAfter([&] {
        test::ui(editor).Save->click();
        QFile file(path);
        savedBeforeQuit = file.open(QIODevice::ReadOnly) && file.readAll().count("\r\n") == 4917;
    });
    QCOMPARE(status, 0);
    QVERIFY(savedBeforeQuit);
    QVERIFY(dialogs.shownFailures.isEmpty());
}

QTEST_MAIN(tst_Signals)
#include "tst_signals.moc"
