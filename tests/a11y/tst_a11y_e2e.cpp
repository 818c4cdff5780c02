// Starts the real program on a virtual X display with a private accessibility bus and walks
// its tree with pyatspi, as a screen reader meets it.

#include "virtualdisplay.h"

#include <QProcess>
#include <QTest>

using tessellux::test::VirtualDisplay;

class tst_A11yE2E : public QObject {
    Q_OBJECT

private slots:
    void readerWalksTheProgram();
};

void tst_A11yE2E::readerWalksTheProgram()
{
    VirtualDisplay display;
    QVERIFY2(display.start(), "Xvfb or its session bus did not start");

    // The session bus lives as long as the walker, which starts the accessibility bus and the
    // program on it and ends both.
    QProcess walker;
    walker.setProcessEnvironment(display.environment());
    walker.setProcessChannelMode(QProcess::MergedChannels);
    walker.start("dbus-run-session", {"--", "/usr/bin/python3", WALKER_SCRIPT, TESSELLUX_BINARY});
    QVERIFY2(walker.waitForStarted(), "dbus-run-session did not start");
    const bool finished = walker.waitForFinished(90000);
    const QByteArray transcript = walker.readAll();
    qInfo().noquote() << transcript;
    QVERIFY2(finished, "the walk did not end");
    QCOMPARE(walker.exitStatus(), QProcess::NormalExit);
    QCOMPARE(walker.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_A11yE2E)
#include "tst_a11y_e2e.moc"
