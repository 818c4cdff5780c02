/*
 * Checks that replacing the platform's services lasts exactly as long as the guard object that
 * does it. Each replacement is made through a ServicesOverride on the stack, and changedServices()
 * then names what differs from the standard set, so an empty list means that everything was put
 * back. The guard is left in turn by a normal end of scope, a nested scope, an exception, an early
 * return and a failed check. Two further tests watch a service at work: the silence limit on a
 * pipe, and the desktop bell without a sound server. Some tests depend on the order in which they
 * are declared.
 */
#include "model/randomsource.h"
#include "platform/bell.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/modality.h"
#include "platform/picturedialogs.h"
#include "platform/printing.h"
#include "platform/services.h"
#include "platform/webaddress.h"
#include "servicesoverride.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <cmath>
#include <stdexcept>

using namespace tessellux;

namespace {

// Answers at once with no size and opens no window. The tests need it mainly for its address,
// which tells whether it is the one installed.
class NoPictureSize : public platform::PictureDialogs {
public:
    std::optional<platform::PictureSize> pictureSize(QWidget*, const QString&, const QString&,
                                                     const std::vector<platform::PictureSize>&,
                                                     platform::PictureSize) override
    {
        return std::nullopt;
    }
};

class NoPrint : public platform::PrintDialogs {
public:
    std::optional<platform::PrintSize> askToPrint(QWidget*, QPrinter&) override
    {
        return std::nullopt;
    }
};

// Off the generator's grid of 2^-20 steps: no draw of the generator can be taken for it.
constexpr double scripted = 0.1234567;

// Scaling by 2^20 is exact in a double, so a number on the grid comes out whole: 0.25 gives
// 262144, the scripted one about 129453.73. A script returning 0.25 would thus pass for the
// generator.
bool drawnByTheGenerator(double u)
{
    constexpr double steps = 1 << 20;
    return u != scripted && std::floor(u * steps) == u * steps;
}

// The services that are not the standard ones, by name. It compares and never calls, so a
// dialog left behind by a finished test is found without being touched.
QStringList changedServices()
{
    const platform::Services& now = platform::services();
    const platform::Services standard = platform::standardServices();
    QStringList changed;
    // The dialogs are objects, so their addresses tell them apart.
    if (now.fileDialogs != &platform::standardFileDialogs()) changed << "file dialogs";
    if (now.pictureDialogs != &platform::standardPictureDialogs()) changed << "picture dialogs";
    if (now.printDialogs != &platform::standardPrintDialogs()) changed << "print dialog";
    // Two std::function objects cannot be compared with each other, but the type of the callable
    // inside can. Each lambda has a type of its own, so an installed one differs from the standard
    // one.
    if (now.beep.target_type() != standard.beep.target_type()) changed << "beep";
    if (now.openWebAddress.target_type() != standard.openWebAddress.target_type())
        changed << "browser";
    if (now.copyImageToClipboard.target_type() != standard.copyImageToClipboard.target_type())
        changed << "clipboard";
    // A number is drawn only when no script is installed; otherwise the first half already
    // decides.
    if (now.random || !drawnByTheGenerator(randomFraction())) changed << "random";
    if (platform::programFolder() != QCoreApplication::applicationDirPath())
        changed << "program folder";
    if (now.silenceLimit != standard.silenceLimit) changed << "silence limit";
    if (now.pacing != standard.pacing) changed << "pacing";
    return changed;
}

// Installs an answer for every service, then fails a check on purpose, expectedly.
void failInsideAnOverride()
{
    // Declared before the guard and so destroyed after it: the guard stops pointing at the dialogs
    // while they still exist. The other tests keep the same order.
    test::ScriptedDialogs dialogs;
    test::ServicesOverride services;
    services.fileDialogs(dialogs).beep([] {}).random([] { return scripted; }).pacing(false);
    // With Abort, the failing check returns from this function only, so the caller goes on and can
    // look at what the guard left behind.
    QEXPECT_FAIL("", "a failure planted inside the override", Abort);
    QVERIFY(false);
}

}  // namespace

class tst_Services : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared here. This one must stay first to see the
    // services before an override has touched them.
    void theStandardServicesAreInForceAtFirst();
    void overrideAnswersForEveryService();
    void silenceLimitIsTheServicesOne();
    void scriptedRandomReplacesTheGenerator();
    void overridesNestAndUnwindInOrder();
    void overrideEndsWhenItsScopeThrows();
    void overrideEndsOnAnEarlyReturn();
    void overrideEndsWhenACheckInsideItFails();
    // Must stay directly before nextTestFindsTheStandardServices(), which checks what this one
    // leaves behind.
    void testEndingOnAFailedCheckInsideAnOverride();
    void nextTestFindsTheStandardServices();
    void desktopBellWithoutSoundServerLoadsNothing();
};

void tst_Services::theStandardServicesAreInForceAtFirst()
{
    QCOMPARE(changedServices(), QStringList());
}

void tst_Services::overrideAnswersForEveryService()
{
    test::ScriptedDialogs dialogs;
    NoPictureSize sizes;
    NoPrint print;
    int beeps = 0;
    QStringList opened;
    QList<QSize> copied;
    QTemporaryDir folder;
    {
        test::ServicesOverride services;
        services.fileDialogs(dialogs)
            .pictureDialogs(sizes)
            .printDialogs(print)
            .beep([&] { ++beeps; })
            .openWebAddress([&](const QUrl& url) { opened << url.toString(); })
            .copyImageToClipboard([&](const QImage& image) { copied << image.size(); })
            .random([] { return scripted; })
            .programFolder(folder.path())
            .silenceLimit(std::chrono::milliseconds(50))
            .pacing(false);
        QCOMPARE(&platform::fileDialogs(), &dialogs);
        QCOMPARE(&platform::pictureDialogs(), &sizes);
        QCOMPARE(&platform::printDialogs(), &print);
        platform::beep();
        QVERIFY(platform::openWebAddress("https://example.com/"));
        platform::copyImageToClipboard(QImage(3, 2, QImage::Format_RGB32));
        QCOMPARE(randomFraction(), scripted);
        QCOMPARE(platform::programFolder(), folder.path());
        QCOMPARE(platform::services().silenceLimit, std::chrono::milliseconds(50));
        QVERIFY(!platform::services().pacing);
        // Ten setters were called above, so each must show up under its own name; a service that
        // changedServices() cannot tell from the standard one would lower the count.
        QCOMPARE(changedServices().size(), 10);
    }
    // Still 1 after two calls of changedServices(): comparing the services does not ring the bell.
    QCOMPARE(beeps, 1);
    QCOMPARE(opened, QStringList{"https://example.com/"});
    QCOMPARE(copied, QList<QSize>{QSize(3, 2)});
    QCOMPARE(changedServices(), QStringList());
}

// A pipe nobody writes to is given up on after the services' limit.
void tst_Services::silenceLimitIsTheServicesOne()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("pipe");
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    test::ServicesOverride services;
    services.silenceLimit(std::chrono::milliseconds(50));
    // Opening has to succeed although the pipe has no writer; a plain blocking open for reading
    // would wait for one.
    platform::OpenedInput opened = platform::InputFile::open(path);
    QVERIFY(opened.file);
    char byte;
    // The silence must come back as a failure, -1, and not as 0 bytes, which would look like the
    // end of the input.
    QCOMPARE(opened.file->read(&byte, 1), std::ptrdiff_t(-1));
    QCOMPARE(opened.file->failure(), QString("Nothing arrived for 0.05 seconds"));
}

void tst_Services::scriptedRandomReplacesTheGenerator()
{
    double next = 0.25;
    {
        test::ServicesOverride services;
        services.random([&] { return next; });
        // 0.25 and 0.75 lie on the generator's grid, so the exact values are what prove that the
        // script answered. The second shows that it is asked anew at each draw.
        QCOMPARE(randomFraction(), 0.25);
        next = 0.75;
        QCOMPARE(randomFraction(), 0.75);
    }
    QVERIFY(drawnByTheGenerator(randomFraction()));
}

void tst_Services::overridesNestAndUnwindInOrder()
{
    QStringList heard;
    test::ScriptedDialogs dialogs;
    {
        test::ServicesOverride outer;
        outer.beep([&] { heard << "outer"; }).fileDialogs(dialogs);
        {
            test::ServicesOverride inner;
            inner.beep([&] { heard << "inner"; }).random([] { return scripted; });
            platform::beep();
            // What the inner one leaves alone is the outer one's.
            QCOMPARE(&platform::fileDialogs(), &dialogs);
            QCOMPARE(randomFraction(), scripted);
        }
        platform::beep();
        QVERIFY(drawnByTheGenerator(randomFraction()));
        // The inner guard put back what it found, not the standard services: its random is gone,
        // while the outer beep and file dialogs are still in force.
        QCOMPARE(changedServices(), QStringList({"file dialogs", "beep"}));
    }
    QCOMPARE(heard, QStringList({"inner", "outer"}));
    QCOMPARE(changedServices(), QStringList());
}

void tst_Services::overrideEndsWhenItsScopeThrows()
{
    test::ScriptedDialogs dialogs;
    bool thrown = false;
    try {
        test::ServicesOverride services;
        services.fileDialogs(dialogs).random([] { return scripted; }).programFolder("/nowhere");
        throw std::runtime_error("planted");
    } catch (const std::runtime_error&) {
        // Unwinding destroys the guard before this block is entered.
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(changedServices(), QStringList());
}

void tst_Services::overrideEndsOnAnEarlyReturn()
{
    test::ScriptedDialogs dialogs;
    const auto answerThenLeave = [&](bool early) {
        test::ServicesOverride services;
        services.fileDialogs(dialogs).beep([] {}).random([] { return scripted; });
        // The return value is computed before the guard is destroyed, so the caller still gets the
        // scripted number.
        if (early) return randomFraction();
        return 0.0;
    };
    QCOMPARE(answerThenLeave(true), scripted);
    QCOMPARE(changedServices(), QStringList());
}

void tst_Services::overrideEndsWhenACheckInsideItFails()
{
    failInsideAnOverride();
    QCOMPARE(changedServices(), QStringList());
}

// Its dialogs die with it: a guard left installed would leave the next test a dangling one.
void tst_Services::testEndingOnAFailedCheckInsideAnOverride()
{
    test::ScriptedDialogs dialogs;
    NoPictureSize sizes;
    test::ServicesOverride services;
    services.fileDialogs(dialogs).pictureDialogs(sizes).pacing(false);
    QEXPECT_FAIL("", "a failure planted inside the override ends this test", Abort);
    QVERIFY(false);
    // Reached only if the check above did not end the test.
    QFAIL("an expected failure with Abort goes on past the check");
}

void tst_Services::nextTestFindsTheStandardServices()
{
    QCOMPARE(changedServices(), QStringList());
}

namespace {

// The kernel lists the files mapped into this process here, loaded shared libraries among them. If
// the list cannot be read, the answer is false.
bool mapped(const QByteArray& library)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

}  // namespace

// The Wayland beep's sound library costs nothing until the first ring, and without a sound
// server a ring neither loads it nor lets ALSA write to the error output.
void tst_Services::desktopBellWithoutSoundServerLoadsNothing()
{
    // Were the library loaded already, the check at the end could not tell what the rings did.
    QVERIFY(!mapped("libcanberra"));
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    // An empty runtime folder holds no server socket, and without PULSE_SERVER no other server is
    // named, so the bell finds none even on a desktop that has one.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("PULSE_SERVER");
    // A guard, because a failed check returns early and the changed environment would then reach
    // later code.
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        if (!oldServer.isEmpty()) qputenv("PULSE_SERVER", oldServer);
    });
    platform::ringDesktopBell();
    platform::ringDesktopBell();
    QVERIFY(!mapped("libcanberra"));
}

QTEST_MAIN(tst_Services)
#include "tst_services.moc"
