// Runs the real program under the screen reader Orca on a virtual X display and checks, from
// what Orca says, that a person who works it with the keyboard alone hears where the pen is,
// the colour under it and what each command did.

#include "virtualdisplay.h"

#include <QProcess>
#include <QTest>

using tessellux::test::VirtualDisplay;

class tst_OrcaE2E : public QObject {
    Q_OBJECT

private slots:
    void keyboardAloneUnderOrca();
};

void tst_OrcaE2E::keyboardAloneUnderOrca()
{
    VirtualDisplay display;
    QVERIFY2(display.start({1024, 768, 24}), "Xvfb or its session bus did not start");

    // A session bus of its own, which the script's accessibility bus, window manager, Orca,
    // speech-dispatcher and program share, and which ends with them.
    QProcess session;
    session.setProcessEnvironment(display.environment());
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start("dbus-run-session", {"--", "/usr/bin/python3", ORCA_SCRIPT, TESSELLUX_BINARY});
    QVERIFY2(session.waitForStarted(), "dbus-run-session did not start");
    const bool finished = session.waitForFinished(100000);
    const QByteArray transcript = session.readAll();
    qInfo().noquote() << transcript;
    QVERIFY2(finished, "the session did not end");
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_OrcaE2E)
#include "tst_orca_e2e.moc"
