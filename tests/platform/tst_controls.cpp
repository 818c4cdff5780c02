// The controls' looks: the program's icon, the style's arrow on the menu bar's extension
// button, and static text kept inside its parent.

#include "platform/controls.h"
#include "platform/icons.h"
#include "platform/menus.h"
#include "platformfixture.h"

#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

using namespace tessellux;
using namespace tessellux::platform;

// Qt Test runs the slots in the order declared here, and the second one replaces the application's
// style for good. The icon test therefore sees the plain style and the text test the replaced one.
class tst_Controls : public QObject, protected test::PlatformFixture {
    Q_OBJECT

private slots:
    void init() { start(); }
    void cleanup() { finish(); }

    void iconHasEachImagesPixels();
    void extensionButtonDrawsTheStylesIcon();
    void shownTextKeepsTheLinesInsideTheParent_data();
    void shownTextKeepsTheLinesInsideTheParent();
};

void tst_Controls::iconHasEachImagesPixels()
{
    QList<QList<unsigned>> pixels;
    QList<platform::IconPixels> images;
    for (const int side : {48, 128}) {
        QList<unsigned>& argb = pixels.emplaceBack(side * side, 0u);
        // Draws the diagonal from bottom left to top right, with the column number as blue, so a
        // flipped or mirrored icon would not match.
        for (int i = 0; i < side; ++i) argb[(side - 1 - i) * side + i] = qRgba(200, 30, i, 255);
        // A half-transparent pixel, off the diagonal, checks the alpha handling: 200, 100, 50 at
        // alpha 128 is stored as 100, 50, 25.
        argb[0] = qPremultiply(qRgba(200, 100, 50, 128));
        // Only a pointer is kept here. Growing the outer list moves the inner lists but not their
        // buffers, so the pointer holds as long as pixels lives and its lists are not changed.
        images.append({side, side, argb.constData()});
    }

    const QIcon icon = platform::iconFromPixels(images);
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(48, 48), QSize(128, 128)}));
    for (const platform::IconPixels& image : images) {
        // Brought to the premultiplied form of the input, so that the raw 32-bit values can be
        // compared.
        const QImage shown =
            icon.pixmap(image.width).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), QSize(image.width, image.height));
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                QCOMPARE(reinterpret_cast<const unsigned*>(shown.constScanLine(y))[x],
                         image.argb[y * image.width + x]);
    }
}

// From here on the application's style is the deferring one, as in the program.
void tst_Controls::extensionButtonDrawsTheStylesIcon()
{
    // Both reference images must be taken before the style is replaced below.
    const QImage expected = QApplication::style()
                                ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                                .pixmap(16)
                                .toImage();
    const QImage other =
        QApplication::style()->standardIcon(QStyle::SP_ArrowUp).pixmap(16).toImage();
    QVERIFY(!expected.isNull());
    const QString styleName = QApplication::style()->name();
    platform::deferExtensionButtonIcons();
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(proxy);
    QCOMPARE(proxy->baseStyle()->name(), styleName);
    // Icons other than the extension button's must look the same through the proxy as before.
    QCOMPARE(QApplication::style()->standardIcon(QStyle::SP_ArrowUp).pixmap(16).toImage(), other);

    // Menus too wide for their bar: the extension button shows.
    QWidget window;
    auto* bar = new QMenuBar(&window);
    for (int i = 0; i < 12; ++i) bar->addMenu(QString("Menu number %1").arg(i));
    window.resize(120, 60);
    bar->resize(120, bar->sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This is the object name Qt itself gives the button inside the menu bar.
    auto* button = bar->findChild<QToolButton*>("qt_menubar_ext_button");
    QVERIFY(button);
    // The bar may lay itself out only after some events, so the check is retried while they are
    // handled.
    QTRY_VERIFY(button->isVisible());
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->icon().pixmap(16).toImage(), expected);
    button->grab();
}

void tst_Controls::shownTextKeepsTheLinesInsideTheParent_data()
{
    // Positions in line heights: a line counts as shown when more than half of it is inside.
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("parentHeight");
    QTest::addColumn<QString>("shown");
    QTest::newRow("all inside") << 0.0 << 4.0 << "one two three";
    QTest::newRow("first line above") << -1.0 << 4.0 << "two three";
    // 0.4 of the first line is inside, less than half, so it is dropped. In the next row 0.6 is
    // inside and it stays.
    QTest::newRow("first line mostly above") << -0.6 << 4.0 << "two three";
    QTest::newRow("first line mostly inside") << -0.4 << 4.0 << "one two three";
    // The second line runs from -0.7 to 0.3, so only 0.3 of it is inside and just the third is
    // left.
    QTest::newRow("two lines above") << -1.7 << 4.0 << "three";
    // The third line runs from 2.0 to 3.0 and the parent ends at 2.4, which leaves 0.4 of it
    // inside.
    QTest::newRow("last line below") << 0.0 << 2.4 << "one two";
}

void tst_Controls::shownTextKeepsTheLinesInsideTheParent()
{
    QFETCH(double, top);
    QFETCH(double, parentHeight);
    QFETCH(QString, shown);
    // Taking the line height from the font keeps the rows' fractions valid whatever size the font
    // has.
    const int line = QFontMetrics(layoutFont()).height();
    QWidget parent;
    parent.resize(200, int(parentHeight * line));
    // Five lines of height leave room for all three, so only the parent's edges can cut one off.
    QLabel* label = makeLabel(&parent, "label", {0, int(top * line), 200, 5 * line},
                              "one \ntwo \nthree", Qt::black);
    label->setWordWrap(true);
    QCOMPARE(shownText(*label), shown);
}

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
